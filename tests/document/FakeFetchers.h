#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "model/VLFetcherFactory.h"
#include "model/VLSiteFetcher.h"

// A fetcher that only names its class and the keys it says it fills.
class FakeFetcher : public VLSiteFetcher
{
public:
    FakeFetcher(QString className, QStringList keys)
        : m_className(std::move(className))
        , m_keys(std::move(keys))
    {
    }

    QStringList fetchableKeys() const override { return m_keys; }
    QString className() const { return m_className; }

private:
    QString m_className;
    QStringList m_keys;
};

// Registers fake classes under real class names for the life of the object.
class FakeFetcherClasses
{
public:
    FakeFetcherClasses() = default;
    FakeFetcherClasses(const FakeFetcherClasses &) = delete;
    FakeFetcherClasses &operator=(const FakeFetcherClasses &) = delete;
    ~FakeFetcherClasses()
    {
        for (const QString &name : m_names)
            VLFetcherFactory::unregisterClass(name);
    }

    void add(const QString &className, const QStringList &keys = {})
    {
        m_names << className;
        VLFetcherFactory::registerClass(
            className, [className, keys] { return std::make_unique<FakeFetcher>(className, keys); });
    }

private:
    QStringList m_names;
};
