/*
 * Pins down how a scripted dialog finishes: a queued answer closes it inside Show, and without one
 * it stays open until Close or Cancel. The handlers write to locals captured by reference, so the
 * checks after a call see what that call delivered. An empty path reaches the handler both for a
 * queued empty answer and for Cancel.
 */
#include "engine/io/FileDialog.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

TEST(ScriptedFileDialog, QueuedAnswersCloseAtOnceInOrder)
{
    ScriptedFileDialog dialog;
    dialog.QueueAnswer("/home/ana/plan.png");
    dialog.QueueAnswer("");
    std::vector<std::string> closedWith;
    // Show goes through the base interface, while queueing answers and reading the recorded
    // requests need the scripted type.
    FileDialog& asInterface = dialog;

    asInterface.Show({FileDialogKind::OPEN_FILE, "Floor", "", {"png", "jpg"}},
                     [&](const std::string& path) { closedWith.push_back(path); });
    asInterface.Show({FileDialogKind::CHOOSE_FOLDER, "Export", "/home/ana", {}},
                     [&](const std::string& path) { closedWith.push_back(path); });

    EXPECT_EQ(closedWith, (std::vector<std::string>{"/home/ana/plan.png", ""}));
    EXPECT_FALSE(dialog.IsOpen());
    ASSERT_EQ(dialog.Requests().size(), 2u);
    EXPECT_EQ(dialog.Requests()[0].extensions, (std::vector<std::string>{"png", "jpg"}));
    EXPECT_EQ(dialog.Requests()[1].kind, FileDialogKind::CHOOSE_FOLDER);
    EXPECT_EQ(dialog.Requests()[1].startFolder, "/home/ana");
}

TEST(ScriptedFileDialog, StaysOpenUntilClosedOrCancelled)
{
    ScriptedFileDialog dialog;
    int calls = 0;
    std::string closedWith = "unset";
    dialog.Show({}, [&](const std::string& path) {
        ++calls;
        closedWith = path;
    });
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(calls, 0);
    // The refused Show must leave the first handler in place, since Cancel below still reports to
    // it.
    EXPECT_THROW(dialog.Show({}, [](const std::string&) {}), std::logic_error) << "one dialog at a time";

    dialog.Cancel();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(closedWith, "");
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_THROW(dialog.Close("/late"), std::logic_error);
    EXPECT_EQ(calls, 1) << "closes exactly once";
}

TEST(ScriptedFileDialog, AHandlerMayOpenTheNextDialog)
{
    ScriptedFileDialog dialog;
    std::vector<std::string> closedWith;
    dialog.Show({}, [&](const std::string& first) {
        closedWith.push_back(first);
        // This Show runs while Close("/a") is still inside the outer handler, so the dialog must
        // already count as closed before it calls the handler; otherwise the one-at-a-time rule
        // would throw here.
        dialog.Show({}, [&](const std::string& second) { closedWith.push_back(second); });
    });
    dialog.Close("/a");
    EXPECT_TRUE(dialog.IsOpen());
    dialog.Close("/b");
    EXPECT_EQ(closedWith, (std::vector<std::string>{"/a", "/b"}));
}
