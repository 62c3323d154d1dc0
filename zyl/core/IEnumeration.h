#pragma once

namespace zyl {

// Source of items: fills item with the next one and returns true, or
// returns false when there are no more.
template <typename T>
class IEnumeration {
public:
    virtual bool next(T& item) = 0;

protected:
    ~IEnumeration() = default;
};

// A source that can start over and tell whether it has any items at all.
template <typename T>
class IRestartableEnumeration : public IEnumeration<T> {
public:
    virtual bool restart() = 0;
    virtual bool empty() = 0;

protected:
    ~IRestartableEnumeration() = default;
};

} // namespace zyl
