// The one refusal of a table: its message names the table, its file is the
// throwing source's own name and its line the line of the failing check.
#include <gtest/gtest.h>

#include <string>

#include "game/data/data_reader.h"
#include "library/error.h"

namespace {

const chr kErrorFile[] = "some_loader";

void Check(bool bad, const chr* table) {
    if (bad) ZK_THROW_INVALID_DATA(table);
}

TEST(InvalidData, NamesTheTableTheFileAndTheLineOfTheCheck) {
    const int checkLine = __LINE__ - 4;
    for (const chr* table : {"e-data/bullet", "9-stage/stage", ""}) {
        SCOPED_TRACE(table);
        try {
            Check(true, table);
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.Message()), "Invalid data (" + std::string(table) + ")");
            EXPECT_STREQ(e.File(), "some_loader");
            EXPECT_EQ(e.Line(), checkLine);
        }
    }
    EXPECT_NO_THROW(Check(false, "e-data/bullet"));
}

}  // namespace
