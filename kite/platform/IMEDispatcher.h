#pragma once

#include <cstddef>
#include <vector>

#include "kite/math/Rect.h"

namespace kite {

// A keyboard animation: the keyboard's frame at its start and at its end, in design
// coordinates, and its duration in seconds.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.0f;
};

// A receiver of text input and keyboard notifications.
class IMEDelegate {
public:
    virtual ~IMEDelegate() = default;

    virtual void insertText(const char* text, size_t length) = 0;
    virtual void deleteBackward() = 0;
    virtual void keyboardWillShow(IMEKeyboardNotificationInfo&) {}
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo&) {}
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo&) {}
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo&) {}
};

// Routes the window shell's text input to the delegate that owns the keyboard, and its
// keyboard notifications to every registered delegate. Delegates are not owned: one that
// goes away removes itself first.
class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    void addDelegate(IMEDelegate* delegate);
    // Also takes the keyboard from it.
    void removeDelegate(IMEDelegate* delegate);
    // The delegate, which must be registered, takes the keyboard; answers whether it did.
    bool attachDelegateWithIME(IMEDelegate* delegate);
    void detachDelegateWithIME(IMEDelegate* delegate);

    // Nothing for null text or a length of 0.
    void dispatchInsertText(const char* text, size_t length);
    void dispatchDeleteBackward();
    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

private:
    IMEDispatcher() = default;

    template <class Notify>
    void notifyAll(const Notify& notify);

    std::vector<IMEDelegate*> _delegates;
    IMEDelegate* _delegateWithIme = nullptr;
};

}  // namespace kite
