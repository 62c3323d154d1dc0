#pragma once

#include "pvframework_export.h"

#include "BookmarkInfo.h"
#include "UnitConverter.h"

#include <memory>
#include <string>
#include <vector>

namespace Navora {
struct CameraParameters;
class Sequence;
} // namespace Navora

namespace vexa {
class ExprEval;
class TableDef;
} // namespace vexa

namespace zyl {

class SRSCoordSys;

// Camera bookmarks from the point features of a vector file (".db", ".sdf",
// ".sqlite", ".shp"): each point of the file's first feature class, with
// values computed by expressions over its attributes, becomes a bookmark,
// and a list of bookmarks becomes one camera-path sequence of the
// storyboard whose key frames look from each bookmark toward its neighbour.
//
// Static functions only; GUI thread (the read reports through the calling
// thread's progress tree).
class PVFRAMEWORK_EXPORT VEXA2Bookmarks {
public:
    VEXA2Bookmarks() = delete;

    // What LoadFile reads and how. Expressions are texts of the data access
    // layer's expression language, compiled against the file's first
    // feature class; a plain number is an expression of that value.
    struct PVFRAMEWORK_EXPORT Config {
        std::wstring fileName;
        // The system of the file's points; empty: the file's own.
        std::shared_ptr<SRSCoordSys> sourceCS;
        // The model's system, in which the storyboard places cameras.
        std::shared_ptr<SRSCoordSys> targetCS;
        // The model's origin, taken off every position.
        double origin[3] = {0.0, 0.0, 0.0};
        // The point's own z as the base height.
        bool addGeometryZ = false;
        // The place in the path; empty: file order.
        std::wstring orderIndexExpression;
        // Added to the base height; empty: nothing added.
        std::wstring heightExpression = L"100";
        // A text constant: the same name for every shot, whatever the file holds.
        std::wstring nameExpression = L"'Unnamed Shot'";
        std::wstring tiltExpression = L"45";
        std::wstring pauseExpression = L"0";
        std::wstring rotationExpression = L"0";
        // True: the next expression gives seconds; false: a speed in
        // speedUnit.
        bool useDuration = true;
        Unit speedUnit = Undefined;
        std::wstring speedOrDurationExpression = L"3";
    };

    // Appends one bookmark per point (or first point of a multi-point) of
    // the file's first feature class to bookmarks, ordered by the order
    // expression (equal values in file order). Nothing is appended when the
    // file does not open or holds no feature class, and nothing at all when
    // the read fails part-way: the list gets the whole file or no part of
    // it. Throws wexception for an expression that does not parse or
    // compile, for points that would need a coordinate transform that
    // cannot be made (the file's system or the model's missing, or the pair
    // refused by the projection engine) and for a read error of the data
    // source; an evaluation that throws passes its exception on.
    static void LoadFile(std::vector<Navora::BookmarkInfo>& bookmarks, const Config& config);

    // The evaluator of an expression over the table; empty for an empty
    // text. Throws wexception with "Error: Failed to parse expression"
    // and the details.
    static std::shared_ptr<vexa::ExprEval> CompileExpression(const std::wstring& expression,
                                                             const vexa::TableDef& table);

    // A camera-path sequence named name with one key frame per bookmark in
    // list order: each camera stands at its bookmark and looks toward the
    // next one (the last away from the one before), pitched down by the
    // tilt and turned clockwise by the rotation; the view and projection
    // values come from camera. Null for fewer than two bookmarks.
    static std::unique_ptr<Navora::Sequence> CreateBookmarkSequence(const std::vector<Navora::BookmarkInfo>& bookmarks,
                                                                    const std::wstring& name,
                                                                    const Navora::CameraParameters& camera);

    // The place of a bookmark among the accepted features and the value of
    // its order expression; ordered by value, then place.
    struct OrderEntry {
        int index;
        int order;
        bool operator<(const OrderEntry& other) const
        {
            return order != other.order ? order < other.order : index < other.index;
        }
    };
};

} // namespace zyl
