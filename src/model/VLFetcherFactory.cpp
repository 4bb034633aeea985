/*
 * Keeps one process-wide table from class names to maker functions, with a counter that moves on
 * every registration and on each removal that took something out.
 */
#include "model/VLFetcherFactory.h"

#include <QHash>

namespace {

struct Registry
{
    QHash<QString, VLFetcherFactory::Maker> makers;
    quint64 generation = 0;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void VLFetcherFactory::registerClass(const QString &className, Maker maker)
{
    // An empty std::function would throw std::bad_function_call once create() invoked it.
    if (!maker)
        return;
    registry().makers.insert(className, std::move(maker));
    ++registry().generation;
}

void VLFetcherFactory::unregisterClass(const QString &className)
{
    // Removing an unknown name leaves the counter alone, so results worked out earlier stay
    // current.
    if (registry().makers.remove(className))
        ++registry().generation;
}

bool VLFetcherFactory::hasClass(const QString &className)
{
    return registry().makers.contains(className);
}

std::unique_ptr<VLSiteFetcher> VLFetcherFactory::create(const QString &className)
{
    const auto maker = registry().makers.constFind(className);
    return maker == registry().makers.cend() ? nullptr : (*maker)();
}

quint64 VLFetcherFactory::generation()
{
    return registry().generation;
}
