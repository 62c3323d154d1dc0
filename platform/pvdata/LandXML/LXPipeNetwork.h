#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LXObject.h"

namespace LX {

// What every pipe and structure shape has. Sizes are in the document's
// diameter unit (Units::sizeUnit).
class PVDATA_EXPORT Shape : public Object {
public:
    std::wstring name;
    std::wstring desc;
    std::wstring material;
    std::optional<double> thickness;
};

// --- Pipes.

// What every pipe cross-section has besides.
class PVDATA_EXPORT PipeShape : public Shape {
public:
    std::optional<double> hazenWilliams;
    std::optional<double> mannings;
};

class PVDATA_EXPORT CircPipe : public PipeShape {
public:
    const wchar_t* elementName() const override;
    double diameter = 0.0;
};

class PVDATA_EXPORT ElliPipe : public PipeShape {
public:
    const wchar_t* elementName() const override;
    double height = 0.0;
    double span = 0.0;
};

class PVDATA_EXPORT EggPipe : public PipeShape {
public:
    const wchar_t* elementName() const override;
    double height = 0.0;
    double span = 0.0;
};

// LandXML calls the across size of a rectangular pipe "width"; span is the
// same value under the name the other shapes use.
class PVDATA_EXPORT RectPipe : public PipeShape {
public:
    const wchar_t* elementName() const override;
    double height = 0.0;
    double width = 0.0;
    double span() const { return width; }
};

// An open channel with a trapezoid cross-section.
class PVDATA_EXPORT Channel : public PipeShape {
public:
    const wchar_t* elementName() const override;
    double height = 0.0;
    double widthBottom = 0.0;
    double widthTop = 0.0;
};

// A pipe between two structures (refStart, refEnd: structure names of its
// network).
class PVDATA_EXPORT Pipe : public Object {
public:
    Pipe();
    ~Pipe() override;
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::wstring oID;
    std::wstring refStart;
    std::wstring refEnd;
    std::optional<double> length;
    std::optional<double> slope;
    // The cross-section: CircPipe, ElliPipe, EggPipe, RectPipe or Channel;
    // null when the pipe has none.
    std::unique_ptr<Object> shape;
    // The centre of a pipe that bends; null for a straight pipe.
    std::unique_ptr<Center> center;
};

// --- Structures (manholes, inlets, outlets, connections).

class PVDATA_EXPORT StructShape : public Shape {};

class PVDATA_EXPORT CircStruct : public StructShape {
public:
    const wchar_t* elementName() const override;
    double diameter = 0.0;
};

class PVDATA_EXPORT RectStruct : public StructShape {
public:
    const wchar_t* elementName() const override;
    double length = 0.0;
    double width = 0.0;
};

class PVDATA_EXPORT InletStruct : public StructShape {
public:
    const wchar_t* elementName() const override;
};

class PVDATA_EXPORT OutletStruct : public StructShape {
public:
    const wchar_t* elementName() const override;
};

class PVDATA_EXPORT Connection : public StructShape {
public:
    const wchar_t* elementName() const override;
};

// Where a pipe meets a structure: the pipe's invert elevation there (in the
// document's length unit) and whether it flows in or out.
class PVDATA_EXPORT Invert : public Object {
public:
    const wchar_t* elementName() const override;

    double elev = 0.0;
    std::wstring flowDir;
    std::wstring refPipe;
};

// A structure of a pipe network.
class PVDATA_EXPORT Struct : public Object {
public:
    Struct();
    ~Struct() override;
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::wstring oID;
    std::optional<double> elevRim;
    std::optional<double> elevSump;
    // The structure's location; null when the file leaves it out.
    std::unique_ptr<Center> center;
    // CircStruct, RectStruct, InletStruct, OutletStruct or Connection; null
    // when the structure has none.
    std::unique_ptr<Object> shape;
    // In document order.
    std::vector<std::unique_ptr<Invert>> inverts;
};

// A pipe network: its structures and pipes.
class PVDATA_EXPORT PipeNetwork : public Object {
public:
    PipeNetwork();
    ~PipeNetwork() override;
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::wstring oID;
    // "storm", "sanitary", "water", "other".
    std::wstring pipeNetType;
    std::vector<std::unique_ptr<Struct>> structs;
    std::vector<std::unique_ptr<Pipe>> pipes;
};

} // namespace LX
