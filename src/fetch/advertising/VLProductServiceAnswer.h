#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class VLFetcher;

// What every member of the product-advertising family does alike with the service's answers:
// the gate on the lookup's answer and the cover pages, tried from the largest size down.
class VLProductServiceAnswer
{
public:
    VLProductServiceAnswer() = delete;

    // The lookup's answer as text, or why the member gives up: no answer at all, bytes that are no
    // text, an error of the service, or no item in it.
    struct Gate
    {
        std::optional<QString> text;
        QString failure;
    };
    static Gate open(const std::optional<QByteArray> &data);

    // Reads the three cover addresses of the text and queues a page for each requested size whose
    // address was found, largest first.
    static void queueImagePages(VLFetcher &fetcher, const QString &text);
    // Whether a fetch key is one of the cover pages.
    static bool isImagePage(const QString &fetchKey);
    // Keeps the cover page just read when it is a picture; a picture ends the search, so the
    // smaller sizes still queued are dropped.
    static void readImagePage(VLFetcher &fetcher);
};
