#pragma once

#include <QtGlobal>

namespace tagskop {

// Around the making of the application object, where Qt opens the display.
// When Qt cannot, it ends the program with a fatal message of its own (an
// abort, and advice to reinstall); while this lives, that ends the program
// instead with "tagskop: cannot open the display: " and what Qt reported on
// stderr, and exit status 1. Qt's other messages meanwhile are held, and
// passed on in their order when it ends. One at a time.
class DisplayOpening {
public:
    DisplayOpening();
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

private:
    QtMessageHandler previous_;
};

} // namespace tagskop
