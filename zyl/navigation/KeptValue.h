#pragma once

namespace Navora {

// A setting shown in a control that cannot hold it exactly (a slider of
// whole steps, a box of one decimal or a limited range). The dialog notes
// what it loaded and what the control showed then; on confirmation the
// loaded value comes back unchanged unless the user moved the control, so
// opening a dialog and confirming it never changes a setting.
class KeptValue {
public:
    void Load(double value, double shownValue)
    {
        loaded = value;
        shown = shownValue;
        valid = true;
    }
    // Keeps the value only when the control could show it (it lies within
    // the control's range); a value the control clamped reads as clamped.
    void LoadIfWithin(double value, double shownValue, double minimum, double maximum)
    {
        if (value >= minimum && value <= maximum)
            Load(value, shownValue);
        else
            Forget();
    }
    void Forget() { valid = false; }
    // current: what the control shows now; mapped: the setting the control's
    // value stands for.
    double Get(double current, double mapped) const { return valid && current == shown ? loaded : mapped; }
    bool IsLoaded() const { return valid; }

private:
    double loaded = 0.0;
    double shown = 0.0;
    bool valid = false;
};

} // namespace Navora
