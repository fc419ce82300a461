// The device's settings in its registry, and the settings and facts read through them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/registry/Registry.h"
#include "platform/sys/NewDevice.h"
#include "platform/sys/RegistrySettings.h"
#include "platform/sys/SystemInfo.h"

namespace {

namespace stdfs = std::filesystem;
using namespace platform::sys;
using platform::DWORD;
using platform::UINT;
namespace reg = platform::registry;

// Gives a test its own registry in a fresh temporary folder, with settings reading and writing
// through it. Calling reopen() during a test acts as a restart of the device: the registry object
// is new, the files in the folder are the same.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X's, so this must be a writable array.
    char tmpl[] = "/tmp/velmarc-sys-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    folder = tmpl;
    reopen();
  }
  void TearDown() override { stdfs::remove_all(folder); }
  void reopen() {
    std::string error;
    registry = reg::Registry::open(folder.string(), &error);
    ASSERT_TRUE(registry) << error;
    // The assignment above destroyed any earlier registry, so settings must be given the new one
    // before it is used again.
    settings.setRegistry(registry.get());
  }
  stdfs::path folder;
  std::unique_ptr<reg::Registry> registry;
  RegistrySettings settings;
};

TEST_F(SettingsTest, ANewDeviceHoldsItsValuesInTheRegistry) {
  // The test has written nothing yet: opening a registry in an empty folder must itself supply
  // these values.
  EXPECT_EQ(registry->getDword(reg::HKEY_LOCAL_MACHINE, u"System\\Power", u"BattPowerOff"), kDefaultBatteryTimeout);
  EXPECT_EQ(registry->getDword(reg::HKEY_LOCAL_MACHINE, u"System\\Power", u"ExtPowerOff"), kDefaultExternalTimeout);
  EXPECT_EQ(registry->getString(reg::HKEY_LOCAL_MACHINE, u"Platform", u"Type"), u"Palm PC");
  for (const Association& a : newDeviceAssociations()) {
    // The lookups form a chain: the extension's key names a class, and a key under that class
    // holds the open command.
    EXPECT_EQ(registry->getString(reg::HKEY_CLASSES_ROOT, a.extension, u""), std::u16string(a.className));
    EXPECT_EQ(registry->getString(reg::HKEY_CLASSES_ROOT, std::u16string(a.className) + u"\\Shell\\Open\\Command", u""),
              std::u16string(a.openCommand));
  }
  // A value the user changed stays changed when the device opens again.
  ASSERT_TRUE(settings.writeText(kPlatformKey, kPlatformTypeName, u"HPC"));
  reopen();
  // Root, key and value name differ in case from the names written, so lookups must ignore case.
  EXPECT_EQ(settings.readText(u"hkey_local_machine\\PLATFORM", u"type"), u"HPC");
}

TEST_F(SettingsTest, KeysNameTheirRootAndValuesKeepTheirKind) {
  EXPECT_TRUE(settings.writeNumber(u"HKEY_CURRENT_USER\\Test", u"Count", 7));
  EXPECT_TRUE(settings.writeText(u"HKEY_USERS\\Test", u"Name", u"n\u00e4me"));
  EXPECT_EQ(registry->getDword(reg::HKEY_CURRENT_USER, u"Test", u"Count"), 7u);
  EXPECT_EQ(settings.readText(u"HKEY_USERS\\test", u"NAME"), u"n\u00e4me");
  // Values are not converted to the other kind: the number 7 does not read as text, nor the name
  // as a number.
  EXPECT_EQ(settings.readText(u"HKEY_CURRENT_USER\\Test", u"Count"), std::nullopt);
  EXPECT_EQ(settings.readNumber(u"HKEY_USERS\\Test", u"Name"), std::nullopt);
  // An unknown root, a path without a root and an empty path are refused for writing and reading
  // alike.
  for (const char16_t* key : {u"HKEY_NOWHERE\\Test", u"Test", u""}) {
    EXPECT_FALSE(settings.writeNumber(key, u"Count", 1));
    EXPECT_EQ(settings.readNumber(key, u"Count"), std::nullopt);
  }
  RegistrySettings none;
  EXPECT_FALSE(none.writeText(kPlatformKey, kPlatformTypeName, u"x"));
  EXPECT_EQ(none.readText(kPlatformKey, kPlatformTypeName), std::nullopt);
}

TEST_F(SettingsTest, TimeoutsAreSetAndReadThroughTheirActions) {
  SystemInfo info(&settings);
  struct Case {
    UINT set, get;
  };
  for (Case c : {Case{SPI_SETBATTERYIDLETIMEOUT, SPI_GETBATTERYIDLETIMEOUT},
                 Case{SPI_SETEXTERNALIDLETIMEOUT, SPI_GETEXTERNALIDLETIMEOUT}}) {
    EXPECT_TRUE(info.SystemParametersInfoW(c.set, 61, nullptr, 0));
    DWORD v = 0;
    EXPECT_TRUE(info.SystemParametersInfoW(c.get, 0, &v, 0));
    EXPECT_EQ(v, 61u);
    EXPECT_FALSE(info.SystemParametersInfoW(c.get, 0, nullptr, 0));
  }
  // Each setting is its own, and lasts.
  info.SystemParametersInfoW(SPI_SETBATTERYIDLETIMEOUT, 5, nullptr, 0);
  // info stays usable because it was given settings, which remains the same object. The battery
  // value is now 5, while the external one is still 61 from the loop.
  reopen();
  DWORD battery = 0, external = 0;
  info.SystemParametersInfoW(SPI_GETBATTERYIDLETIMEOUT, 0, &battery, 0);
  info.SystemParametersInfoW(SPI_GETEXTERNALIDLETIMEOUT, 0, &external, 0);
  EXPECT_EQ(battery, 5u);
  EXPECT_EQ(external, 61u);
  EXPECT_FALSE(info.SystemParametersInfoW(100, 0, &external, 0));
}

TEST_F(SettingsTest, ThePlatformTypeNeedsRoomForItsTerminator) {
  SystemInfo info(&settings);
  char16_t buffer[8];
  // The size counts bytes: seven characters and the terminator fill all 16, while the 14 bytes
  // tried below hold the characters alone.
  EXPECT_TRUE(info.SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof buffer, buffer, 0));
  EXPECT_EQ(std::u16string(buffer), u"Palm PC");
  EXPECT_FALSE(info.SystemParametersInfoW(SPI_GETPLATFORMTYPE, 7 * sizeof(char16_t), buffer, 0));
}

TEST(SystemInfo, WithoutSettingsEverySettingFailsAndTheProcessorIsFixed) {
  SystemInfo info(nullptr);
  DWORD v = 9;
  EXPECT_FALSE(info.SystemParametersInfoW(SPI_SETBATTERYIDLETIMEOUT, 1, nullptr, 0));
  EXPECT_FALSE(info.SystemParametersInfoW(SPI_GETBATTERYIDLETIMEOUT, 0, &v, 0));
  SYSTEM_INFO si;
  // This call is static, so it works without any settings.
  SystemInfo::GetSystemInfo(&si);
  EXPECT_EQ(si.dwProcessorType, PROCESSOR_STRONGARM);
}

}  // namespace
