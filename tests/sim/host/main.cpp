// The entry of every test program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "tests/sim/firmware/pool.h"
#include "tests/sim/host/image_data.h"

namespace {

class FreshImages : public testing::EmptyTestEventListener {
    // By now the fixture is gone, and with it any string or vector that the driver handed to the test.
    void OnTestEnd(const testing::TestInfo&) override {
        sim::RestoreImageData();
        sim::Pool::ReleaseAbandonedBlocks();
    }
};

}  // namespace

int main(int argc, char** argv) {
    sim::SnapshotImageData();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshImages);
    const int result = RUN_ALL_TESTS();
    // Firmware never runs the destructors of its statics, and after a restore they would meet objects not yet built.
    std::fflush(nullptr);
    _exit(result);
}
