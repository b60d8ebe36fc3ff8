#include "app/qt_messages.h"
#include "base/panic.h"
#include "support/data_folder.h"

#include <QtGlobal>

#include <gtest/gtest.h>

using korvane::testing::DataFolder;
using korvane::testing::read_text;

using QtMessagesDeathTest = ::testing::Test;

TEST_F(QtMessagesDeathTest, FatalMessageBeforeTheWindowExistsIsAPlatformError)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    DataFolder f;
    EXPECT_EXIT(
        {
            korvane::install_fatal_error_hook();
            korvane::install_qt_message_handler();
            qFatal("could not create the window surface");
        },
        ::testing::ExitedWithCode(1), "^Error: could not create the window surface\n$");
    EXPECT_EQ(read_text(f.log).find("PANIC"), std::string::npos) << "a platform error is no internal one";
}

TEST_F(QtMessagesDeathTest, FatalMessageOnceTheWindowExistsIsAnInternalError)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    DataFolder f;
    EXPECT_EXIT(
        {
            korvane::install_fatal_error_hook();
            korvane::install_qt_message_handler();
            korvane::mark_window_created();
            qFatal("scene graph lost");
        },
        ::testing::ExitedWithCode(134), "^$");
    const auto lines = f.log_lines();
    ASSERT_EQ(lines.size(), 2u) << read_text(f.log);
    EXPECT_TRUE(lines[0].starts_with("PANIC fatal error at ")) << lines[0];
    EXPECT_EQ(lines[1], "scene graph lost");
}
