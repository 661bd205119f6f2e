#pragma once
#include "packing/packingchecklist.h"
#include "packing/packingchecklistmodel.h"
#include "catalog/kelvocity.h"
#include "packing/kelvopacking.h"
#include "platform/canceltoken.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QUrl>

class KelvoData;

// The packing page of one city and month: the advice shown (packaged at once,
// live when it arrives) and the two checklists with their ticks.
class PackingModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(KelvoCity city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(int month READ month WRITE setMonth NOTIFY monthChanged)

    Q_PROPERTY(QString headline READ headline NOTIFY adviceChanged)
    Q_PROPERTY(bool hasTemperatures READ hasTemperatures NOTIFY adviceChanged)
    Q_PROPERTY(QString temperatureText READ temperatureText NOTIFY adviceChanged)
    Q_PROPERTY(QString rainText READ rainText NOTIFY adviceChanged)
    Q_PROPERTY(QString source READ source NOTIFY adviceChanged)
    Q_PROPERTY(QUrl sourceUrl READ sourceUrl NOTIFY adviceChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY adviceChanged)

    Q_PROPERTY(PackingChecklistModel *clothing READ clothing CONSTANT)
    Q_PROPERTY(PackingChecklistModel *items READ items CONSTANT)
    Q_PROPERTY(int done READ done NOTIFY checklistChanged)
    Q_PROPERTY(int total READ total NOTIFY checklistChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY checklistChanged)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY checklistChanged)
    // The line shown after a tick or reset that could not be saved; empty otherwise.
    Q_PROPERTY(QString saveFailure READ saveFailure NOTIFY saveFailureChanged)
public:
    explicit PackingModel(QObject *parent = nullptr);
    PackingModel(KelvoData &data, PackingChecklistStore &store, QObject *parent = nullptr);
    ~PackingModel() override;

    const KelvoCity &city() const { return m_city; }
    void setCity(const KelvoCity &city);
    int month() const { return m_month; }
    void setMonth(int month);

    // The advice shown: the live one of this city and month, else the packaged one.
    KelvoPacking packing() const;
    PackingChecklistScope scope() const { return {m_city.id, m_month}; }

    QString headline() const;
    bool hasTemperatures() const;
    QString temperatureText() const;
    QString rainText() const;
    QString source() const;
    QUrl sourceUrl() const;
    bool isLive() const;

    PackingChecklistModel *clothing() { return &m_clothing; }
    PackingChecklistModel *items() { return &m_items; }
    int done() const;
    int total() const;
    QString progressText() const;
    bool hasProgress() const;
    QString saveFailure() const { return m_saveFailure; }

    // category: "clothing" or "items".
    Q_INVOKABLE void setChecked(const QString &category, const QString &name, bool checked);
    Q_INVOKABLE void resetProgress();
    Q_INVOKABLE void dismissSaveFailure();

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

signals:
    void cityChanged();
    void monthChanged();
    void adviceChanged();
    void checklistChanged();
    void saveFailureChanged();

private:
    void noteSaved(bool saved);
    void restartLoad();
    QCoro::Task<> load(CancelToken token, KelvoCity city, int month);
    void showAdvice();

    KelvoData &m_data;
    PackingChecklistStore &m_store;
    PackingChecklistModel m_clothing;
    PackingChecklistModel m_items;
    KelvoCity m_city;
    int m_month = 1;
    std::optional<KelvoPacking> m_result;
    std::optional<PackingChecklistScope> m_resultScope;
    QString m_saveFailure;
    ViewTask m_load;
    bool m_complete = true;
};
