/*
 * Keeps one process-wide list of text-input delegates, each present once, and marks at most one of
 * them as the keyboard holder. Text and backspace go only to the holder; keyboard show and hide
 * notices go to every delegate that was registered when the notice started and is still registered
 * when its turn comes. Removing a delegate also takes the keyboard from it.
 */
#include "kite/platform/IMEDispatcher.h"

#include <algorithm>

namespace kite {

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
    // Created on the first call and kept until the process exits.
    static IMEDispatcher dispatcher;
    return &dispatcher;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    // Null and already-registered delegates are ignored, so each delegate receives each notice
    // only once.
    if (delegate && std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end()) {
        _delegates.push_back(delegate);
    }
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    _delegates.erase(std::remove(_delegates.begin(), _delegates.end(), delegate), _delegates.end());
    // Runs after the erase, so the holder is never left pointing at a delegate that is no longer
    // listed.
    detachDelegateWithIME(delegate);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    // An unregistered delegate is refused, and the current holder keeps the keyboard.
    if (std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end()) {
        return false;
    }
    _delegateWithIme = delegate;
    return true;
}

void IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (_delegateWithIme == delegate) {
        _delegateWithIme = nullptr;
    }
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t length) {
    if (text && length > 0 && _delegateWithIme) {
        _delegateWithIme->insertText(text, length);
    }
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (_delegateWithIme) {
        _delegateWithIme->deleteBackward();
    }
}

// A delegate may remove itself (or another) while it is notified: walk a copy, and skip
// those no longer registered.
template <class Notify>
void IMEDispatcher::notifyAll(const Notify& notify) {
    std::vector<IMEDelegate*> delegates = _delegates;
    for (IMEDelegate* delegate : delegates) {
        if (std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end()) {
            notify(delegate);
        }
    }
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info) {
    notifyAll([&info](IMEDelegate* d) { d->keyboardWillShow(info); });
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info) {
    notifyAll([&info](IMEDelegate* d) { d->keyboardDidShow(info); });
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info) {
    notifyAll([&info](IMEDelegate* d) { d->keyboardWillHide(info); });
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info) {
    notifyAll([&info](IMEDelegate* d) { d->keyboardDidHide(info); });
}

}  // namespace kite
