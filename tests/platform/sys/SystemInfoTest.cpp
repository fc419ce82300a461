// The device's settings store and the settings and facts read through it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "platform/sys/NewDevice.h"
#include "platform/sys/SettingsStore.h"
#include "platform/sys/SystemInfo.h"

namespace {

namespace stdfs = std::filesystem;
using namespace platform::sys;
using platform::DWORD;
using platform::UINT;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velmarc-sys-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    folder = tmpl;
  }
  void TearDown() override { stdfs::remove_all(folder); }
  std::unique_ptr<SettingsStore> open() {
    std::string error;
    auto s = SettingsStore::open(folder.string(), &error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  stdfs::path folder;
};

TEST_F(SettingsStoreTest, ANewStoreHoldsTheNewDevicesValues) {
  auto store = open();
  EXPECT_EQ(store->readNumber(kPowerKey, kBatteryTimeoutName), kDefaultBatteryTimeout);
  EXPECT_EQ(store->readNumber(kPowerKey, kExternalTimeoutName), kDefaultExternalTimeout);
  EXPECT_EQ(store->readText(kPlatformKey, kPlatformTypeName), std::u16string(kDefaultPlatformType));
  for (const Association& a : newDeviceAssociations()) {
    EXPECT_EQ(store->readText(u"HKEY_CLASSES_ROOT\\" + std::u16string(a.extension), u""), std::u16string(a.className));
  }
  EXPECT_EQ(store->readText(u"hkey_classes_root\\TXTFILE\\shell\\open\\command", u""),
            u"\"\\Windows\\vchelp.exe\" file:%1");
}

TEST_F(SettingsStoreTest, ValuesPersistMatchIgnoringCaseAndKeepTheirKind) {
  {
    auto store = open();
    EXPECT_TRUE(store->writeNumber(u"HKEY_LOCAL_MACHINE\\Test", u"Count", 7));
    EXPECT_TRUE(store->writeText(u"HKEY_LOCAL_MACHINE\\Test", u"Name", u"n\u00e4me"));
    EXPECT_TRUE(store->writeText(u"HKEY_LOCAL_MACHINE\\Test", u"Empty", u""));
    // A value the user changed is not seeded again on the next open.
    EXPECT_TRUE(store->writeText(kPlatformKey, kPlatformTypeName, u"HPC"));
  }
  auto store = open();
  EXPECT_EQ(store->readNumber(u"hkey_local_machine\\test", u"COUNT"), 7u);
  EXPECT_EQ(store->readText(u"HKEY_LOCAL_MACHINE\\Test", u"name"), u"n\u00e4me");
  EXPECT_EQ(store->readText(u"HKEY_LOCAL_MACHINE\\Test", u"Empty"), u"");
  EXPECT_EQ(store->readText(u"HKEY_LOCAL_MACHINE\\Test", u"Count"), std::nullopt);  // a number, not text
  EXPECT_EQ(store->readNumber(u"HKEY_LOCAL_MACHINE\\Test", u"Name"), std::nullopt);
  EXPECT_EQ(store->readNumber(u"HKEY_LOCAL_MACHINE\\Test", u"Missing"), std::nullopt);
  EXPECT_EQ(store->readText(kPlatformKey, kPlatformTypeName), u"HPC");
}

TEST_F(SettingsStoreTest, StoresOpenedAtOnceSeedOnceAndSeeEachOthersWrites) {
  std::vector<std::unique_ptr<SettingsStore>> stores(4);
  std::vector<std::string> errors(stores.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < stores.size(); ++i)
    threads.emplace_back([&, i] { stores[i] = SettingsStore::open(folder.string(), &errors[i]); });
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < stores.size(); ++i) ASSERT_TRUE(stores[i]) << errors[i];
  ASSERT_TRUE(stores[0]->writeNumber(kPowerKey, kBatteryTimeoutName, 42));
  for (auto& s : stores) EXPECT_EQ(s->readNumber(kPowerKey, kBatteryTimeoutName), 42u);
}

TEST_F(SettingsStoreTest, AFolderThatCannotHoldTheStoreFails) {
  std::string error;
  EXPECT_EQ(SettingsStore::open((folder / "missing" / "deeper").string(), &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(SettingsStoreTest, TimeoutsAreSetAndReadThroughTheirActions) {
  auto store = open();
  SystemInfo info(store.get());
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
  // Each setting is its own.
  info.SystemParametersInfoW(SPI_SETBATTERYIDLETIMEOUT, 5, nullptr, 0);
  DWORD external = 0;
  info.SystemParametersInfoW(SPI_GETEXTERNALIDLETIMEOUT, 0, &external, 0);
  EXPECT_EQ(external, 61u);
  EXPECT_FALSE(info.SystemParametersInfoW(100, 0, &external, 0));
}

TEST_F(SettingsStoreTest, ThePlatformTypeNeedsRoomForItsTerminator) {
  auto store = open();
  SystemInfo info(store.get());
  char16_t buffer[8];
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
  SystemInfo::GetSystemInfo(&si);
  EXPECT_EQ(si.dwProcessorType, PROCESSOR_STRONGARM);
}

}  // namespace
