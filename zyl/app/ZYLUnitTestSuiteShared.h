#pragma once

#include "ZYLUnitTestSuite.h"

#include <QString>

namespace zyl {
namespace suite {

// The values every regression step shares, once per process: the folders,
// the model the steps make and open, the coordinate system of LandXML
// check models and the folder of the regression scripts.
struct SharedValues {
    QString resourceDataFolder;
    QString userDataFolder;
    QString modelName;
    QString modelPath;
    QString landXmlCoordSys;
    QString scriptFolder;
};

SharedValues& Shared();

} // namespace suite

// One step at a time: the first StepRun of a slot takes the suite, a second
// one while it runs is refused (WARN) and reads as false.
class ZYLUnitTestSuite::StepRun {
public:
    StepRun(ZYLUnitTestSuite& suite, const QString& step);
    ~StepRun();
    StepRun(const StepRun&) = delete;
    StepRun& operator=(const StepRun&) = delete;
    explicit operator bool() const { return m_owner; }

private:
    ZYLUnitTestSuite& m_suite;
    bool m_owner = false;
};

} // namespace zyl
