#include "foundation/VLSharedTexts.h"

#include <algorithm>
#include <cstring>

namespace {

// How many texts ahead the loops ask for their headers.
constexpr qsizetype ahead = 16;

void fetchHeader(const QString &text)
{
    // The header sits just before the characters and is written to (its reference count).
    __builtin_prefetch(reinterpret_cast<const char *>(text.constData()) - sizeof(QArrayData), 1);
}

// Moves a run of texts to another place in the same list as plain bytes: a text is only a pointer
// to its shared characters, so nothing else refers to where it lies. Several times faster than
// moving them one by one, which also empties each text it leaves. The slots left behind still hold
// the moved texts' bytes and are to be taken by `placeText` or by another run before the list is
// read again.
void moveRun(QString *from, qsizetype count, QString *to)
{
    static_assert(QTypeInfo<QString>::isRelocatable);
    std::memmove(static_cast<void *>(to), static_cast<const void *>(from), std::size_t(count) * sizeof(QString));
}

// Puts a text into a slot left behind by `moveRun`, or into an empty one, without letting go of
// what the slot held: that text now lies elsewhere, and an empty one holds nothing.
void placeText(QString *slot, const QString &text)
{
    new (slot) QString(text);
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

void VLSharedTexts::reorder(QStringList &texts, const std::vector<int> &order)
{
    if (!texts.isDetached()) {
        texts = picked(texts, order);
        return;
    }
    QStringList reordered;
    reordered.reserve(qsizetype(order.size()));
    for (const int index : order)
        reordered.append(std::move(texts[index]));
    texts = std::move(reordered);
}

QStringList VLSharedTexts::picked(const QStringList &texts, const std::vector<int> &places)
{
    const std::size_t count = places.size();
    QStringList picked;
    picked.reserve(qsizetype(count));
    for (std::size_t place = 0; place < count; ++place) {
        if (place + ahead < count)
            fetchHeader(texts.at(places[place + ahead]));
        picked.append(texts.at(places[place]));
    }
    return picked;
}

void VLSharedTexts::insert(QStringList &texts, const QList<Insertion> &insertions)
{
    if (insertions.isEmpty())
        return;
    const qsizetype count = texts.size();
    // The insertions past the end come first, from the highest place down.
    auto inside = insertions.cbegin();
    while (inside != insertions.cend() && inside->after >= count)
        ++inside;
    // Each text on one side of the insertions moves by the slots they take: the texts above the
    // highest towards the front, or those below the lowest towards the end, whichever are fewer.
    // Copies made anywhere in a large list then move a quarter of it on average, not half.
    if (inside != insertions.cend() && texts.isDetached()) {
        const qsizetype above = inside->after + 1;
        const qsizetype below = count - 1 - std::max<qsizetype>((insertions.cend() - 1)->after, -1);
        if (above < below) {
            insertFromTheFront(texts, inside, insertions.cend());
            for (auto appended = insertions.cbegin(); appended != inside; ++appended)
                texts.append(appended->text);
            return;
        }
    }
    // A shared list is copied once, text by text, and the copy then grows as the list's own would.
    if (!texts.isDetached())
        texts = copy(texts, 0);
    // Filled from the back: each text below an insertion moves once, by its slot alone. The
    // list grows as appending does, so a list that keeps gaining texts moves whole only now and
    // then.
    texts.resize(count + insertions.size());
    QString *slots = texts.data();
    qsizetype free = texts.size();
    for (auto appended = inside; appended != insertions.cbegin();)
        slots[--free] = (--appended)->text;
    qsizetype unmoved = count;
    for (auto insertion = inside; insertion != insertions.cend(); ++insertion) {
        const qsizetype below = std::max<qsizetype>(insertion->after + 1, 0);
        const qsizetype moving = unmoved - below;
        free -= moving;
        unmoved = below;
        moveRun(slots + unmoved, moving, slots + free);
        placeText(slots + --free, insertion->text);
    }
}

void VLSharedTexts::insertFromTheFront(
    QStringList &texts, QList<Insertion>::const_iterator highest, QList<Insertion>::const_iterator end)
{
    // Filled from the front, the lowest place first: the free places taken before the texts (the
    // room kept in front when there is some) move up through those above each insertion.
    const qsizetype taken = end - highest;
    texts.insert(0, taken, QString());
    QString *slots = texts.data();
    qsizetype free = 0;
    qsizetype unmoved = taken;
    for (auto insertion = end; insertion != highest;) {
        --insertion;
        const qsizetype through = std::max<qsizetype>(insertion->after + 1, 0) + taken;
        moveRun(slots + unmoved, through - unmoved, slots + free);
        free += through - unmoved;
        unmoved = through;
        placeText(slots + free++, insertion->text);
    }
}
