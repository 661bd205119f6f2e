#pragma once
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

struct Endpoints;

// What the About sheet shows: version, the data sources' links, the packaged credits.
class AboutModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString aboutTitle READ aboutTitle CONSTANT)
    Q_PROPERTY(QString credits READ credits CONSTANT)
    Q_PROPERTY(QVariantList aboutLinks READ aboutLinks CONSTANT)
public:
    explicit AboutModel(QObject *parent = nullptr);

    QString version() const;
    QString aboutTitle() const;
    QString credits() const;
    QVariantList aboutLinks() const;
    // "Anitabi 数据快照 · <day> · <works> 部作品 · <landmarks> 个地标"; empty without a pack.
    QString anitabiSnapshot() const;

private:
    const Endpoints &m_endpoints;
};
