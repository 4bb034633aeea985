#pragma once

#include "scan/decoder/VLScanContext.h"
#include "scan/decoder/VLTemplateTally.h"

#include <QImage>
#include <optional>
#include <string>
#include <vector>

class VLImageManager;
class VLScanResult;

// What one scanning run owns: its decoder settings and the template matcher's tally. Each frame
// goes through the run-length pass, a retry over a range of thresholds when the frame has grey
// levels enough, and the template matcher; at most one code comes out.
class VLDecodingSession
{
public:
    enum class Stage { FirstPass, Retry, Template };

    struct Outcome
    {
        std::optional<std::string> code;
        std::optional<Stage> stage; // the stage that found the code
        std::vector<Stage> stagesRun;
    };

    const VLScanContext &scanContext() const { return m_scanContext; }
    VLScanContext &scanContext() { return m_scanContext; }
    const VLTemplateTally &templateTally() const { return m_templateTally; }

    Outcome scan(const QImage &frame);
    // The retry pass over the run's own settings when the first pass found fewer results than
    // wanted on a frame of enough grey levels; else the given results.
    std::vector<VLScanResult *> scanResultsForScanResultArray(
        VLImageManager &manager, const std::vector<VLScanResult *> &results, VLScanContext &context);
    // Forgets the template matcher's reads, as at the start of a run.
    void reset();

private:
    VLScanContext m_scanContext;
    VLTemplateTally m_templateTally;
};
