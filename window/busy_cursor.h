#pragma once

namespace tagskop {

// The busy cursor over the program's windows for as long as it lives: an
// error that ends the command takes it away before the error box shows.
class BusyCursor final {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace tagskop
