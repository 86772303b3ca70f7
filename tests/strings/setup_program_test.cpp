// The program set-up: the string context and the descriptors' profile cache
// come and go with it, and take their profiles with them.
#include <gtest/gtest.h>

#include "eaa/eaa_host.h"
#include "kernel/kernel.h"
#include "nls/nls_host.h"
#include "program/program.h"
#include "program/string_setup.h"
#include "strings/descriptor_core.h"
#include "strings/kernel_global.h"

namespace {

// The inner block ends the set-up while the program still lives, so the checks after it see what
// the set-up itself released, not what the program's end would release.
TEST(ProgramSetup, OwnsTheStringContextTheDescriptorProfilesAndTheWorkDescriptor) {
    zrhost::Kernel kernel;
    zrhost::NlsHost nls;
    nls.install(kernel);
    zrhost::EaaHost eaa;
    hx3::setKernel(kernel.table());
    {
        zrhost::Program program(kernel);
        {
            zrhost::StringSetup setup(program, kernel.table()->nls, eaa);
            ASSERT_NE(setup.context(), nullptr);
            EXPECT_EQ(program.instance()->stringContext, setup.context());
            ASSERT_NE(program.instance()->descriptorProfiles, nullptr);
            EXPECT_NE(program.globalBlock()->locale, nullptr);
            ASSERT_NE(program.instance()->workNStr, nullptr);
            auto* work = static_cast<ZRHXC_STRING*>(program.instance()->workNStr);
            EXPECT_EQ(work->curlen, -1);
            EXPECT_NE(work->pool, nullptr);
            EXPECT_GT(zrhxNStrGrow(work, 100), 0);  // it grows from the program's pool
            // The second lookup of the pair 20, 29 must give the same tp as the first. A profile
            // made anew for each call would fail that comparison.
            hx3::desc::Profile profile{};
            ASSERT_TRUE(hx3::desc::findProfile(program.root(), kernel.table()->nls, 20, 29, &profile));
            EXPECT_FALSE(profile.owned);  // kept by the program's cache
            hx3::desc::Profile again{};
            ASSERT_TRUE(hx3::desc::findProfile(program.root(), kernel.table()->nls, 20, 29, &again));
            EXPECT_EQ(again.tp, profile.tp);
            EXPECT_GE(nls.liveProfiles(), 1);
        }
        // The program outlives the set-up here, so its instance can still be read: the set-up has
        // to clear these pointers, or they would dangle.
        EXPECT_EQ(program.instance()->stringContext, nullptr);
        EXPECT_EQ(program.instance()->descriptorProfiles, nullptr);
        EXPECT_EQ(program.instance()->workNStr, nullptr);
        // The count includes the memory that the work descriptor gained by growing to 100, which
        // the test never releases itself.
        EXPECT_EQ(kernel.liveBlocks(program.globalBlock()->pool), 0u);
        EXPECT_EQ(nls.liveObjects(), 0);
        EXPECT_EQ(eaa.liveHashes(), 0);
        EXPECT_EQ(eaa.liveIterators(), 0);
    }
    // The global table pointer is taken back after the program has ended and before the local
    // kernel is destroyed.
    hx3::setKernel(nullptr);
}

}  // namespace
