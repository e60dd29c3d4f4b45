// The demo archive's files of the mark, teleport, ability, fan and inert
// processors: each loads through its factory with the values it was made for.
#include <memory>
#include <string>

#include "game/bullets/bullet_processors_other.h"
#include "game/bullets/processors/processor_fixture.h"
#include "library/resource_manager.h"

namespace {

// Drives the processor factories by hand against the demo archive: Create reads the named file,
// and the parsed values are then checked on the factory, so the returned processors are simply
// deleted. The archive replaces the global resource manager only after the base SetUp, whose own
// effect catalogue comes from the archive in memory. No bullet is fired.
class DemoProcessorsTest : public ProcessorFixture {
protected:
    void SetUp() override {
        ProcessorFixture::SetUp();
        demo = std::make_unique<ArchiveResourceManager>((std::string(ZARKEL_DEMO_DIR) + "/data").c_str());
        demo->Open();
        g_resourceManager = demo.get();
    }
    std::unique_ptr<ArchiveResourceManager> demo;
};

TEST_F(DemoProcessorsTest, EveryFileLoads) {
    MarkProcessorFactory mark("e-data/bullet_proc_mark");
    delete mark.Create();
    EXPECT_EQ(mark.effects.count, 1);

    TeleportProcessorFactory teleport("e-data/bullet_proc_teleport"), swap("e-data/bullet_proc_swap");
    // Create has to come before the checks, because the constructor only takes the file name.
    delete teleport.Create();
    delete swap.Create();
    EXPECT_EQ(teleport.mode, 0);
    EXPECT_EQ(swap.mode, 1);
    // The offset is negative, so it must be read as a signed value.
    EXPECT_EQ(swap.departureDy, -20);
    EXPECT_EQ(swap.arrival.count, 1);

    AbilityProcessorFactory poison("e-data/bullet_proc_poison"), frost("e-data/bullet_proc_frost");
    delete poison.Create();
    delete frost.Create();
    EXPECT_EQ(poison.blast, 0);
    EXPECT_EQ(poison.abilities.count, 2);
    EXPECT_EQ(frost.blast, 1);
    EXPECT_EQ(frost.rx, 24);

    FanProcessorFactory fan("e-data/bullet_proc_fan");
    delete fan.Create();
    EXPECT_EQ(fan.children.count, 5);

    InertProcessorFactory5 i5("e-data/bullet_proc_inert5");
    InertProcessorFactory8 i8("e-data/bullet_proc_inert8");
    InertProcessorFactory9 i9("e-data/bullet_proc_inert9");
    InertProcessorFactory10 i10("e-data/bullet_proc_inert10");
    // The four kinds share a base class, so one loop can create from each and ask whether its file
    // was read.
    for (InertProcessorFactory* f :
         {static_cast<InertProcessorFactory*>(&i5), static_cast<InertProcessorFactory*>(&i8),
          static_cast<InertProcessorFactory*>(&i9), static_cast<InertProcessorFactory*>(&i10)}) {
        delete f->Create();
        EXPECT_TRUE(f->IsLoaded()) << f->fileName.Text();
    }
    EXPECT_EQ(i8.lists[1].count, 1);
}

}  // namespace
