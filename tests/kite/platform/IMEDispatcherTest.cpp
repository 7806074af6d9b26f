/*
 * Checks how the process-wide IME dispatcher routes events. Text and delete-backward go only to
 * the delegate attached with the IME. Keyboard show and hide go to every registered delegate, in
 * the order they were added. Recorder delegates append tagged lines to one shared log, and each
 * test compares that log with the exact sequence expected. The dispatcher outlives each test, so
 * every test removes its delegates at the end, and each Recorder also removes itself when
 * destroyed.
 */
#include "kite/platform/IMEDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kite::IMEDelegate;
using kite::IMEDispatcher;
using kite::IMEKeyboardNotificationInfo;

// Turns each callback into a log line of its name plus the event, so one vector records both which
// delegate was told and in what order.
class Recorder : public IMEDelegate {
public:
    // _log is held by reference, so the vector must outlive the recorder; all recorders in a test
    // share it so ordering across delegates is visible.
    Recorder(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    // The dispatcher is the process's: a case that stops early must not leave it this pointer.
    ~Recorder() override { IMEDispatcher::sharedDispatcher()->removeDelegate(this); }
    void insertText(const char* text, size_t length) override {
        _log.push_back(_name + " text " + std::string(text, length));
    }
    void deleteBackward() override { _log.push_back(_name + " delete"); }
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override {
        // The height is cut to an int, so a notification with height 216 logs as "a willShow 216".
        _log.push_back(_name + " willShow " + std::to_string(int(info.end.size.height)));
        if (onWillShow) {
            onWillShow();
        }
    }
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override {
        _log.push_back(_name + " didHide");
    }
    // Empty by default; a test sets it to change the dispatcher while a broadcast is under way.
    std::function<void()> onWillShow;

private:
    std::string _name;
    std::vector<std::string>& _log;
};

TEST(IMEDispatcher, TextGoesToTheKeyboardOwnerOnly) {
    std::vector<std::string> log;
    Recorder a("a", log);
    Recorder b("b", log);
    IMEDispatcher* ime = IMEDispatcher::sharedDispatcher();
    ime->addDelegate(&a);
    ime->addDelegate(&b);
    // With no attached delegate this text must reach nobody, or the log would start with an "a
    // text lost" or "b text lost" entry.
    ime->dispatchInsertText("lost", 4);  // nobody owns the keyboard
    EXPECT_FALSE(ime->attachDelegateWithIME(nullptr));
    ASSERT_TRUE(ime->attachDelegateWithIME(&b));
    // Only the given length is delivered: 2 of "hi!" logs "b text hi".
    ime->dispatchInsertText("hi!", 2);
    // Null text and zero length must produce no log entry, as the expected log below shows.
    ime->dispatchInsertText(nullptr, 3);
    ime->dispatchInsertText("x", 0);
    ime->dispatchDeleteBackward();
    // Removing the attached delegate also stops text reaching it, so "gone" is logged by nobody.
    ime->removeDelegate(&b);
    ime->dispatchInsertText("gone", 4);
    EXPECT_EQ(log, (std::vector<std::string>{"b text hi", "b delete"}));
    ime->removeDelegate(&a);
}

TEST(IMEDispatcher, KeyboardNotificationsGoToEveryDelegateInOrder) {
    std::vector<std::string> log;
    Recorder a("a", log);
    Recorder b("b", log);
    Recorder c("c", log);
    IMEDispatcher* ime = IMEDispatcher::sharedDispatcher();
    ime->addDelegate(&a);
    ime->addDelegate(&b);
    ime->addDelegate(&c);
    // Adding a delegate twice must not make it hear each notification twice; the expected log has
    // each "a" line once.
    ime->addDelegate(&a);  // once only
    // A delegate that removes the next one while it is told: that one is not told.
    a.onWillShow = [&] { ime->removeDelegate(&b); };
    IMEKeyboardNotificationInfo info;
    info.end.size.height = 216;
    ime->dispatchKeyboardWillShow(info);
    ime->dispatchKeyboardDidHide(info);
    // b is absent from both notifications because a removed it during the first one.
    EXPECT_EQ(log, (std::vector<std::string>{"a willShow 216", "c willShow 216", "a didHide",
                                             "c didHide"}));
    ime->removeDelegate(&a);
    ime->removeDelegate(&c);
}

}  // namespace
