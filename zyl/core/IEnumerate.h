#pragma once

namespace zyl {

// Sink of items: called once per item; returning false asks the producer to
// stop. Sinks are stack objects of the caller, so no virtual destructor.
template <typename T>
class IEnumerate {
public:
    virtual bool operator()(const T& item) = 0;

protected:
    ~IEnumerate() = default;
};

} // namespace zyl
