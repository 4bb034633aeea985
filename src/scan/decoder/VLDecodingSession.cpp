/*
 * Decodes one frame in up to three stages, going on only while the earlier ones have not settled
 * it: a first pass, a retry with fixed threshold settings, then a template scan. All of them share
 * one image manager built for the frame. The scan context and the template tally stay with the
 * session between calls.
 */
#include "scan/decoder/VLDecodingSession.h"

#include "scan/decoder/VLImageManager.h"
#include "scan/decoder/VLScanResult.h"

VLDecodingSession::Outcome VLDecodingSession::scan(const QImage &frame)
{
    Outcome outcome;
    VLImageManager manager(frame);
    const auto handOver = [&](const std::vector<VLScanResult *> &results, Stage stage) {
        outcome.code = results.front()->decodedString();
        outcome.stage = stage;
    };
    // A copy, so whatever the first pass changes in it stays out of m_scanContext.
    VLScanContext context = m_scanContext;
    outcome.stagesRun.push_back(Stage::FirstPass);
    const std::vector<VLScanResult *> results = manager.scanResultsForScanContext(context);
    const bool enoughGreyLevels = manager.hasCalculatedThreshold();
    const bool fewerThanWanted = int64_t(results.size()) < context.barcodeCount;
    // With barcodeCount 2, a single result ends the scan here only if no threshold was calculated;
    // otherwise the retry runs.
    if (!results.empty() && (!enoughGreyLevels || !fewerThanWanted)) {
        handOver(results, Stage::FirstPass);
        return outcome;
    }
    if (enoughGreyLevels && fewerThanWanted) {
        outcome.stagesRun.push_back(Stage::Retry);
        const std::vector<VLScanResult *> retried = scanResultsForScanResultArray(manager, results, m_scanContext);
        if (!retried.empty()) {
            handOver(retried, Stage::Retry);
            return outcome;
        }
    }
    outcome.stagesRun.push_back(Stage::Template);
    outcome.code = manager.secondaryScanCode(m_templateTally);
    if (outcome.code)
        outcome.stage = Stage::Template;
    return outcome;
}

std::vector<VLScanResult *> VLDecodingSession::scanResultsForScanResultArray(
    VLImageManager &manager, const std::vector<VLScanResult *> &results, VLScanContext &context)
{
    if (!manager.hasCalculatedThreshold() || int64_t(results.size()) >= context.barcodeCount)
        return results;
    // scan passes m_scanContext itself, so without putting the threshold back the next frame would
    // start from 128.
    const int64_t savedThreshold = context.threshold;
    context.threshold = 128;
    context.thresholdMargin = 100;
    context.thresholdDelta = 10;
    std::vector<VLScanResult *> retried = manager.scanResultsForScanContext(context);
    context.threshold = savedThreshold;
    context.thresholdMargin = 0;
    return retried;
}

void VLDecodingSession::reset()
{
    // Clears only the tally; m_scanContext keeps its settings.
    m_templateTally.reset();
}
