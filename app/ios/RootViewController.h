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
// tells the application when the view's size changes.
class RootViewController : public host::ViewController {
public:
    // The rotation question of system versions before 6: landscape only.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;
    // Portrait, landscape left and landscape right: all but upside down.
    int supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;
    bool prefersStatusBarHidden() const override;

    // Stands for the end of a rotation: the application hears the shell view's new size in
    // pixels, when the director's GL view has a shell view.
    void viewSizeChanged() override;
};
