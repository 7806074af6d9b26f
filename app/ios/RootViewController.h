#pragma once

#include "host/ViewController.h"

// The interface orientations, by number; a mask of orientations has bit (1 << orientation)
// set for each.
enum class InterfaceOrientation : int {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

// The root view controller: it holds the GL shell view, answers the rotation questions and
// tells the application when the view's size changes. The host's controller already answers
// as this one must: every orientation but upside down (mask 26), autorotation on and the
// status bar hidden.
class RootViewController : public host::ViewController {
public:
    // The rotation question of system versions before 6: landscape only.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;

    // Stands for the end of a rotation: the application hears the shell view's new size in
    // pixels, when the director's GL view has a shell view.
    void viewSizeChanged() override;
};
