// What a scroll bar reports to its listener: its id and the new value (the first visible unit).
#pragma once

namespace Lumo {

class ScrollListener {
public:
    virtual void OnScroll(int id, double position) = 0;

protected:
    ~ScrollListener() = default;
};

} // namespace Lumo
