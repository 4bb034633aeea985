#include "foundation/VLSharedTexts.h"

namespace {

// How many texts ahead the loops ask for their headers.
constexpr qsizetype ahead = 16;

void fetchHeader(const QString &text)
{
    // The header sits just before the characters and is written to (its reference count).
    __builtin_prefetch(reinterpret_cast<const char *>(text.constData()) - sizeof(QArrayData), 1);
}

} // namespace

QStringList VLSharedTexts::copy(const QStringList &texts, qsizetype roomInFront)
{
    const qsizetype count = texts.size();
    roomInFront = std::max<qsizetype>(roomInFront, 0);
    QStringList copied;
    copied.reserve(roomInFront + count);
    // Null texts hold nothing; taking them off the front again leaves their places free there.
    copied.resize(roomInFront);
    for (qsizetype index = 0; index < count; ++index) {
        if (index + ahead < count)
            fetchHeader(texts.at(index + ahead));
        copied.append(texts.at(index));
    }
    copied.remove(0, roomInFront);
    return copied;
}

void VLSharedTexts::release(QStringList &texts)
{
    if (texts.isDetached()) {
        const qsizetype count = texts.size();
        for (qsizetype index = 0; index < count; ++index) {
            if (index + ahead < count)
                fetchHeader(texts.at(index + ahead));
            texts[index] = QString();
        }
    }
    texts = QStringList();
}
