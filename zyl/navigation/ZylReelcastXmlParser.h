#pragma once

#include "pvnavoraui_export.h"

#include <QString>

#include <memory>

class QDomElement;
class QIODevice;
class QXmlStreamWriter;

namespace Navora {
struct CameraParameters;
class Sequence;
class ShotSrsTransform;
class Story;
class Storyboard;
class StoryboardShot;
} // namespace Navora

namespace zyl {

// Reads and writes the Reelcast storyboard file ("Reelcast.xml" in a
// model's data folder, or one sequence saved alone): an XML 1.1 document
//
//   <reelcast srscode="...">
//     <storyboard>
//       <story name="...">
//         <sequence name="..." type="0|1">
//           <shot name type duration targetcamerapos inoutdistance lookatcoi
//                 waitingtime speedControl speed viewtransition>
//             <camera><eye x y z/><center x y z/><up x y z/></camera>
//             <leftright angle distance/> <updown angle distance/>
//             <transition type duration/>
//             <recordedelements>            (only for recorded walks)
//               <recordedelement elapsedtime><camera>...</camera></recordedelement>
//
// Cameras are stored in the model's coordinate system (srscode) and held in
// view coordinates; the shared transform converts both ways. Numbers are C
// locale text: coordinates with 12 decimals, other reals with 6 significant
// digits. A read is all or nothing: the file goes into a new story first and
// reaches the storyboard only when all of it was read. A write goes to a
// temporary file that replaces the old one only when complete. Files larger
// than 32 MiB, nested deeper than 32 levels or with more than a million
// elements and attributes are refused before their document tree is built,
// and a failed allocation is reported as an error, not thrown.
// One parser per operation; GUI thread only.
class PVNAVORAUI_EXPORT ZylReelcastXmlParser {
public:
    explicit ZylReelcastXmlParser(std::shared_ptr<Navora::ShotSrsTransform> transform);
    virtual ~ZylReelcastXmlParser();
    ZylReelcastXmlParser(const ZylReelcastXmlParser&) = delete;
    ZylReelcastXmlParser& operator=(const ZylReelcastXmlParser&) = delete;

    virtual bool ReadFile(const QString& path, Navora::Storyboard* storyboard);
    // sequenceIndex -1 writes every sequence, else only that one.
    virtual bool WriteFile(const QString& path, Navora::Storyboard* storyboard, int sequenceIndex);
    virtual bool Read(QIODevice* device, Navora::Storyboard* storyboard);
    virtual bool Write(QIODevice* device, Navora::Storyboard* storyboard, int sequenceIndex);
    virtual QString GetErrorString() const;

    // Whether text may name the file's coordinate system: an authority code
    // ("EPSG:31467", "4326") or an engine code ("UTM84-32N"). Free PROJ or
    // WKT text is refused, so a file cannot hand arbitrary definitions to
    // the projection engine.
    static bool IsAcceptableSystemCode(const QString& text);

protected:
    virtual bool ReadRoot(const QDomElement& root, Navora::Storyboard* storyboard);
    virtual bool ReadStoryboard(const QDomElement& element, Navora::Storyboard* storyboard);
    virtual bool ReadStory(const QDomElement& element, Navora::Story* story);
    virtual bool ReadSequence(const QDomElement& element, Navora::Sequence* sequence);
    virtual bool ReadRecordedElements(const QDomElement& element, Navora::StoryboardShot* shot);
    virtual bool ReadCamera(const QDomElement& element, Navora::CameraParameters& camera);
    virtual bool ReadPoint(const QDomElement& camera, const QString& tag, double& x, double& y, double& z);
    virtual bool ReadLeftRight(const QDomElement& element, double& angle, double& distance);
    virtual bool ReadUpDown(const QDomElement& element, double& angle, double& distance);
    virtual bool ReadTransition(const QDomElement& element, int& type, double& duration);
    virtual bool WriteStoryboard(QXmlStreamWriter& writer, Navora::Storyboard* storyboard, int sequenceIndex);
    virtual bool WriteStory(QXmlStreamWriter& writer, Navora::Story* story, int sequenceIndex);
    virtual bool WriteSequence(QXmlStreamWriter& writer, Navora::Sequence* sequence);
    virtual bool WriteShot(QXmlStreamWriter& writer, Navora::StoryboardShot* shot);
    virtual bool WriteCamera(QXmlStreamWriter& writer, const Navora::CameraParameters& camera);

    void SetMissingAttributeError(const QString& element, const QString& attribute);
    void SetInvalidValueError(const QString& element, const QString& attribute, const QString& value);
    void SetMissingElementError(const QString& element, const QString& child);

private:
    bool ReadBounded(QIODevice* device, Navora::Storyboard* board);
    bool ReadShotAttributes(const QDomElement& element, Navora::StoryboardShot* shot);
    bool ReadNumberPair(const QDomElement& element, const QString& tag, const QString& first, const QString& second,
                        double& a, double& b);

    QString errorText;
    Navora::Storyboard* storyboard = nullptr;
    std::shared_ptr<Navora::ShotSrsTransform> transform;
};

} // namespace zyl
