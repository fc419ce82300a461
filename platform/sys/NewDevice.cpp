/*
 * Holds the table of document associations and writes a new device's starting values through the
 * DeviceSettings it is given, so the same values can seed different kinds of store.
 */
#include "platform/sys/NewDevice.h"

#include <string>

namespace platform::sys {

namespace {

// Applets run in the runtime; help pages and plain text show in the help viewer.
constexpr Association kAssociations[] = {
    {u".app", u"vcappletfile", u"\"\\Windows\\vcshell.exe\" \"%1\""},
    {u".htm", u"htmlfile", u"\"\\Windows\\vchelp.exe\" file:%1"},
    {u".html", u"htmlfile", u"\"\\Windows\\vchelp.exe\" file:%1"},
    {u".txt", u"txtfile", u"\"\\Windows\\vchelp.exe\" file:%1"},
};

std::u16string classesKey(std::u16string_view sub) {
  return std::u16string(kClassesRoot) + u"\\" + std::u16string(sub);
}

}  // namespace

std::span<const Association> newDeviceAssociations() { return kAssociations; }

void writeNewDeviceSettings(DeviceSettings& settings) {
  settings.writeNumber(kPowerKey, kBatteryTimeoutName, kDefaultBatteryTimeout);
  settings.writeNumber(kPowerKey, kExternalTimeoutName, kDefaultExternalTimeout);
  settings.writeText(kPlatformKey, kPlatformTypeName, kDefaultPlatformType);
  // Each row fills two default values: for ".txt", the key HKEY_CLASSES_ROOT\.txt gets "txtfile",
  // and HKEY_CLASSES_ROOT\txtfile\Shell\Open\Command gets the command. Rows that share a class
  // write the same command key, so the last one wins.
  for (const Association& a : kAssociations) {
    settings.writeText(classesKey(a.extension), u"", a.className);
    settings.writeText(classesKey(std::u16string(a.className) + u"\\Shell\\Open\\Command"), u"", a.openCommand);
  }
}

}  // namespace platform::sys
