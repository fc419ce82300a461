/*
 * Tests that default registry keys are written once per device folder and provider name, not at
 * each open. One provider is registered by a global object and runs inside Registry::open; another
 * is handed to applyNewDeviceKeys directly. Counters show how often they ran, and opening the same
 * folder again stands for a restart.
 */
#include "platform/registry/NewDeviceKeys.h"

#include <gtest/gtest.h>

#include "tests/platform/registry/TempSystemFolder.h"

namespace {

using namespace platform::registry;

int staticRuns = 0;
void writeTestKeys(Registry& r) {
  ++staticRuns;
  r.setString(HKEY_CLASSES_ROOT, u"CLSID\\{test}\\InprocServer32", u"", u"libtest.so");
  r.setDword(HKEY_LOCAL_MACHINE, u"Test\\Defaults", u"Ready", 1);
}
// Constructing the object registers the function, so it must exist before the first Registry::open
// that should run it.
const NewDeviceKeys testKeys("test keys", writeTestKeys);

using NewDeviceKeysTest = store_test::TempSystemFolder;

TEST_F(NewDeviceKeysTest, RegisteredProvidersRunOncePerDevice) {
  // The other test's open raises this counter too, so it starts from 0 here.
  staticRuns = 0;
  auto reg = Registry::open(folder);
  ASSERT_TRUE(reg);
  EXPECT_EQ(staticRuns, 1);
  EXPECT_EQ(reg->getString(HKEY_CLASSES_ROOT, u"CLSID\\{TEST}\\InprocServer32", u""), u"libtest.so");
  // A deletion sticks: the provider does not run again on this device.
  ASSERT_EQ(reg->regDeleteKey(HKEY_LOCAL_MACHINE, u"Test"), platform::ERROR_SUCCESS);
  reg.reset();
  reg = Registry::open(folder);
  EXPECT_EQ(staticRuns, 1);
  EXPECT_EQ(reg->getDword(HKEY_LOCAL_MACHINE, u"Test\\Defaults", u"Ready"), std::nullopt);
}

TEST_F(NewDeviceKeysTest, ExplicitProvidersRunOnceByName) {
  auto reg = Registry::open(folder);
  // Being static, the counter can be used by a lambda without captures; it is reset in case the
  // test is repeated in one process.
  static int runs = 0;
  runs = 0;
  auto provider = [](Registry& r) {
    ++runs;
    r.setDword(HKEY_LOCAL_MACHINE, u"Explicit", u"n", 7);
  };
  EXPECT_TRUE(reg->applyNewDeviceKeys("explicit 1", provider));
  EXPECT_FALSE(reg->applyNewDeviceKeys("explicit 1", provider));
  EXPECT_TRUE(reg->applyNewDeviceKeys("explicit 2", provider));  // a new name reaches old devices
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(reg->getDword(HKEY_LOCAL_MACHINE, u"explicit", u"N"), 7u);
  bool found = false;
  for (auto& [name, p] : NewDeviceKeys::all()) found |= name == "test keys";
  EXPECT_TRUE(found);
}

}  // namespace
