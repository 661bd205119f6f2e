/*
 * Checks how a trip of days and stops is read from settings, changed and written back. Trips are
 * written in a one-line notation that tripOf() parses and textOf() prints, so a table row can
 * state the trip before and after an operation. One table covers stored documents, good and bad,
 * and the other covers operations; a last test compares whole trips, names and places included.
 * init() gives each row a settings file of its own, and CountingStore logs writes so that the
 * tests can also prove that none happened.
 */
#include "trips/pilgrimagetrips.h"
#include "countingstore.h"
#include "platform/keyvaluestore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const QString key = QString(PilgrimageTrips::storageKey);

// "2/bridge": the landmark "bridge" of work 2, near Uji.
TripStop stop(const QString &text)
{
    // The part before the slash is the work and the rest the landmark ID; a text without a number
    // in front gives work 0.
    const qint64 work = text.section(u'/', 0, 0).toLongLong();
    const QString id = text.section(u'/', 1);
    // Name, title and place follow from the text alone, so two stops made from the same text are
    // equal. The latitude grows with the length of the ID: "bridge" has six letters and lies at
    // 34.886, "x" at 34.881.
    return {work, {id, u"地标 "_qs + id, 34.88 + id.size() * 0.001, 135.8}, u"作品 "_qs + QString::number(work)};
}

LandmarkKey landmark(const QString &text)
{
    // A stop is identified by work and landmark ID together, so "1/x" and "2/x" are different
    // stops.
    return stop(text).key();
}

// "a[2027-01-10]: 1/x 2/y | b: 1/z": days by ID, with dates, and their stops.
PilgrimageTrip tripOf(const QString &text)
{
    PilgrimageTrip trip;
    // Splitting an empty text would still give one empty piece, which the pattern below refuses,
    // so the trip without days is handled first.
    if (text.isEmpty())
        return trip;
    // Captures the day ID, the optional date without its brackets, and the stops as one text,
    // which is empty for "b:".
    static const QRegularExpression dayPattern(u"^(\\w+)(?:\\[([\\d-]+)\\])?:\\s*(.*)$"_qs);
    for (const QString &dayText : text.split(u'|')) {
        const auto match = dayPattern.match(dayText.trimmed());
        // A day that does not fit the notation is a mistake in the table, so the whole run is
        // aborted instead of testing some other trip.
        if (!match.hasMatch())
            qFatal("bad day %s", qPrintable(dayText));
        TripDay day{match.captured(1), std::nullopt, {}};
        // Without brackets the group takes no part in the match and the date stays unset, which is
        // not the same as an invalid date.
        if (match.hasCaptured(2))
            day.date = QDate::fromString(match.captured(2), Qt::ISODate);
        for (const QString &s : match.captured(3).split(u' ', Qt::SkipEmptyParts))
            day.stops.append(stop(s));
        trip.days.append(day);
    }
    return trip;
}

// The inverse of tripOf() for IDs, dates and order. Names, titles and coordinates are not printed,
// so a comparison through this text does not notice changes to them. The space comes before each
// stop, so a day without stops prints as "b:" with nothing after it.
QString textOf(const PilgrimageTrip &trip)
{
    QStringList days;
    for (const TripDay &day : trip.days) {
        QString text = day.id;
        if (day.date)
            text += u'[' + day.date->toString(Qt::ISODate) + u']';
        text += u':';
        for (const TripStop &s : day.stops)
            text += u' ' + QString::number(s.workID) + u'/' + s.landmark.id;
        days.append(text);
    }
    return days.join(u" | "_qs);
}

QJsonObject stopJson(const QString &text)
{
    return stop(text).toJson();
}

using Operation = std::function<bool(PilgrimageTrips &)>;

} // namespace

class PilgrimageTripsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Qt Test calls init() before each row of a table as well as before each test without one, so
    // the files are kelvo-0.json, kelvo-1.json and so on. With a fixed name, a row would start
    // from what the row before it had stored.
    int m_run = 0;
    QString m_file;

private slots:
    void init() { m_file = m_dir.filePath(u"kelvo-%1.json"_qs.arg(m_run++)); }

    // What a stored trip reads as; an unreadable one reads as no days and is
    // set aside, once, before the first change replaces it.
    void storedTripRead_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("read"); // "unreadable" when set aside
        // The trip is stored as a string that holds JSON, not as a nested object; a row further
        // down checks that the object itself is refused.
        const auto text = [](const QJsonObject &document) {
            return QJsonValue(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact)));
        };
        const auto days = [&](const QJsonArray &list) { return text(QJsonObject{{u"days"_qs, list}}); };
        // An undefined date leaves the field out. The parameter is a QJsonValue so that rows can
        // also pass a date of the wrong type.
        const auto day = [](const QString &id, const QJsonArray &stops,
                            const QJsonValue &date = QJsonValue(QJsonValue::Undefined)) {
            QJsonObject o{{u"id"_qs, id}, {u"stops"_qs, stops}};
            if (!date.isUndefined())
                o.insert(u"date"_qs, date);
            return o;
        };
        // Undefined stands for a setting that was never written; storedTripRead() then skips its
        // setValue().
        QTest::newRow("nothing stored") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("an empty trip") << days({}) << QString();
        QTest::newRow("days with and without dates")
            << days({day(u"a"_qs, {stopJson(u"1/x"_qs), stopJson(u"2/y"_qs)}, u"2027-01-10"_qs),
                     day(u"b"_qs, {})})
            << u"a[2027-01-10]: 1/x 2/y | b:"_qs;
        // 2/x survives because it belongs to another work; only the second 1/x is a repeat.
        QTest::newRow("a landmark twice in a day: the first kept")
            << days({day(u"a"_qs, {stopJson(u"1/x"_qs), stopJson(u"2/x"_qs), stopJson(u"1/x"_qs)})})
            << u"a: 1/x 2/x"_qs;
        QTest::newRow("one landmark in two days") << days({day(u"a"_qs, {stopJson(u"1/x"_qs)}),
                                                          day(u"b"_qs, {stopJson(u"1/x"_qs)})})
                                                 << u"a: 1/x | b: 1/x"_qs;
        // Fields of the right type with an unusable value, such as work 0, cost only the stop that
        // has them. The day and its other stops are still read.
        QJsonObject noWork = stopJson(u"1/y"_qs);
        noWork.insert(u"work"_qs, 0);
        QJsonObject noName = stopJson(u"1/z"_qs);
        noName.insert(u"name"_qs, u""_qs);
        QTest::newRow("stops that are not valid left out")
            << days({day(u"a"_qs, {stopJson(u"1/x"_qs), noWork, noName})}) << u"a: 1/x"_qs;
        // The text has the form of a date but names no calendar day, so the day is kept without
        // one. A date that is not text, further down, makes the whole trip unreadable.
        QTest::newRow("a date of no calendar day left out")
            << days({day(u"a"_qs, {}, u"2027-02-30"_qs)}) << u"a:"_qs;
        QTest::newRow("a work unknown to the app kept")
            << days({day(u"a"_qs, {stopJson(u"999999999/x"_qs)})}) << u"a: 999999999/x"_qs;
        // From here on the structure itself is wrong: a field is missing, has the wrong type or
        // repeats a day ID. One such mistake makes the whole trip unreadable, not just the stop or
        // day it is in.
        QJsonObject noTitle = stopJson(u"1/x"_qs);
        noTitle.remove(u"title"_qs);
        QJsonObject textWork = stopJson(u"1/x"_qs);
        textWork.insert(u"work"_qs, u"1"_qs);
        QTest::newRow("a stop without its title") << days({day(u"a"_qs, {noTitle})}) << u"unreadable"_qs;
        QTest::newRow("a work ID as text") << days({day(u"a"_qs, {textWork})}) << u"unreadable"_qs;
        // Operations find a day by its ID, so a repeated ID would leave them with two candidates.
        QTest::newRow("a day named twice") << days({day(u"a"_qs, {}), day(u"a"_qs, {})}) << u"unreadable"_qs;
        QTest::newRow("a day without ID") << days({QJsonObject{{u"stops"_qs, QJsonArray{}}}}) << u"unreadable"_qs;
        QTest::newRow("a date as a number") << days({day(u"a"_qs, {}, 20270110)}) << u"unreadable"_qs;
        QTest::newRow("days not a list") << text(QJsonObject{{u"days"_qs, 3}}) << u"unreadable"_qs;
        QTest::newRow("an object, not its text") << QJsonValue(QJsonObject{{u"days"_qs, QJsonArray{}}})
                                                 << u"unreadable"_qs;
        QTest::newRow("cut short") << QJsonValue(u"{\"days\":[{\"id\":\"a\""_qs) << u"unreadable"_qs;
    }
    void storedTripRead()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, read);
        CountingStore settings(m_file);
        if (!stored.isUndefined())
            QVERIFY(settings.setValue(key, stored));
        // Drops the log of the setup write above, so that what is counted from here on comes from
        // PilgrimageTrips.
        settings.writes.clear();
        PilgrimageTrips trips(settings);
        const bool unreadable = read == u"unreadable";
        QCOMPARE(textOf(trips.trip()), unreadable ? QString() : read);
        QVERIFY(settings.writes.isEmpty()); // reading writes nothing
        // The first change, which has to succeed even after an unreadable trip and is the moment
        // at which the old value is set aside.
        QVERIFY(!trips.addDay().isEmpty());
        QCOMPARE(settings.writes.count(key + u".unreadable"_qs), unreadable ? 1 : 0);
        // The stored copy has a longer key than the one in the log, with a hyphen and more after
        // ".unreadable", so it is searched for. With no match, value(0) gives an empty key and the
        // comparison fails without an index out of range.
        if (unreadable)
            QCOMPARE(settings.value(settings.keys().filter(u".unreadable-"_qs).value(0)), stored);
    }

    // Each operation by identity, before → after, as the store holds it and as
    // the file does; an operation that changes nothing says so and writes nothing.
    void operations_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("after");
        // Day and stops are captured by value because the operation runs in operations(), after
        // this function has returned.
        const auto add = [](const QString &day, const QStringList &stops) {
            return Operation([day, stops](PilgrimageTrips &t) {
                QList<TripStop> list;
                for (const QString &s : stops)
                    list.append(stop(s));
                return t.add(day, list);
            });
        };
        QTest::newRow("add") << u"a: 1/x"_qs << add(u"a"_qs, {u"2/y"_qs}) << true << u"a: 1/x 2/y"_qs;
        // 1/x keeps its place at the front while 1/w and 1/z go to the end in the order given. One
        // new stop is enough for the result to be true.
        QTest::newRow("add a whole plan, skipping what the day holds")
            << u"a: 1/x"_qs << add(u"a"_qs, {u"1/w"_qs, u"1/x"_qs, u"1/z"_qs}) << true << u"a: 1/x 1/w 1/z"_qs;
        QTest::newRow("add what the day holds") << u"a: 1/x"_qs << add(u"a"_qs, {u"1/x"_qs}) << false << u"a: 1/x"_qs;
        QTest::newRow("add the landmark of another day") << u"a: 1/x | b:"_qs << add(u"b"_qs, {u"1/x"_qs}) << true
                                                       << u"a: 1/x | b: 1/x"_qs;
        QTest::newRow("add to a day that is gone") << u"a:"_qs << add(u"b"_qs, {u"1/x"_qs}) << false << u"a:"_qs;
        QTest::newRow("remove") << u"a: 1/x 2/y 1/z"_qs
                                << Operation([](PilgrimageTrips &t) { return t.remove(u"a"_qs, landmark(u"2/y"_qs)).has_value(); })
                                << true << u"a: 1/x 1/z"_qs;
        QTest::newRow("remove, then undo") << u"a: 1/x 2/y 1/z"_qs << Operation([](PilgrimageTrips &t) {
            const auto removal = t.remove(u"a"_qs, landmark(u"2/y"_qs));
            return removal && t.restore(*removal);
        }) << true << u"a: 1/x 2/y 1/z"_qs;
        // Removing 2/y leaves 1/x 1/z, and the reorder makes that 1/z 1/x. The undo puts 2/y back
        // after 1/x, its former neighbour; going by its old index 1 would give 1/z 2/y 1/x.
        QTest::newRow("undo after the one before it moved") << u"a: 1/x 2/y 1/z"_qs << Operation([](PilgrimageTrips &t) {
            const auto removal = t.remove(u"a"_qs, landmark(u"2/y"_qs));
            return removal && t.reorder(u"a"_qs, landmark(u"1/x"_qs), 1) && t.restore(*removal);
        }) << true << u"a: 1/z 1/x 2/y"_qs;
        QTest::newRow("remove a stop of another work of the same ID")
            << u"a: 1/x"_qs
            << Operation([](PilgrimageTrips &t) { return t.remove(u"a"_qs, landmark(u"2/x"_qs)).has_value(); })
            << false << u"a: 1/x"_qs;
        // The number is the position the stop has afterwards: 0 puts 1/z first, and in the undo
        // row above, 1 puts 1/x behind 1/z.
        QTest::newRow("reorder") << u"a: 1/x 1/y 1/z"_qs
                                 << Operation([](PilgrimageTrips &t) { return t.reorder(u"a"_qs, landmark(u"1/z"_qs), 0); })
                                 << true << u"a: 1/z 1/x 1/y"_qs;
        QTest::newRow("move down past the end") << u"a: 1/x 1/y"_qs << Operation([](PilgrimageTrips &t) {
            return t.move(u"a"_qs, landmark(u"1/y"_qs), PilgrimageTrips::Movement::Down);
        }) << false << u"a: 1/x 1/y"_qs;
        QTest::newRow("move up") << u"a: 1/x 1/y"_qs << Operation([](PilgrimageTrips &t) {
            return t.move(u"a"_qs, landmark(u"1/y"_qs), PilgrimageTrips::Movement::Up);
        }) << true << u"a: 1/y 1/x"_qs;
        // The stop goes to the end of the other day and leaves its old one.
        QTest::newRow("move to another day") << u"a: 1/x 2/y | b: 3/z"_qs << Operation([](PilgrimageTrips &t) {
            return t.moveToDay(u"a"_qs, landmark(u"1/x"_qs), u"b"_qs);
        }) << true << u"a: 2/y | b: 3/z 1/x"_qs;
        // Refused as a whole: the stop also stays in day a, where dropping it would have been a
        // change.
        QTest::newRow("move to a day that holds it") << u"a: 1/x | b: 1/x"_qs << Operation([](PilgrimageTrips &t) {
            return t.moveToDay(u"a"_qs, landmark(u"1/x"_qs), u"b"_qs);
        }) << false << u"a: 1/x | b: 1/x"_qs;
        QTest::newRow("order") << u"a: 1/x 2/y 3/z"_qs << Operation([](PilgrimageTrips &t) {
            return t.setOrder(u"a"_qs, {landmark(u"3/z"_qs), landmark(u"1/x"_qs), landmark(u"2/y"_qs)});
        }) << true << u"a: 3/z 1/x 2/y"_qs;
        // The list has the right length but lacks 2/y; accepting it would lose that stop and store
        // 1/x twice.
        QTest::newRow("order naming a stop twice") << u"a: 1/x 2/y"_qs << Operation([](PilgrimageTrips &t) {
            return t.setOrder(u"a"_qs, {landmark(u"1/x"_qs), landmark(u"1/x"_qs)});
        }) << false << u"a: 1/x 2/y"_qs;
        // The trip ends as it began, yet both calls report a change and the store sees writes, so
        // the changed column is true.
        QTest::newRow("order, then undo by the order before") << u"a: 1/x 2/y 3/z"_qs << Operation([](PilgrimageTrips &t) {
            return t.setOrder(u"a"_qs, {landmark(u"3/z"_qs), landmark(u"2/y"_qs), landmark(u"1/x"_qs)})
                   && t.setOrder(u"a"_qs, {landmark(u"1/x"_qs), landmark(u"2/y"_qs), landmark(u"3/z"_qs)});
        }) << true << u"a: 1/x 2/y 3/z"_qs;
        QTest::newRow("date set and cleared") << u"a[2027-01-10]: 1/x | b:"_qs << Operation([](PilgrimageTrips &t) {
            return t.setDate(u"a"_qs, std::nullopt) && t.setDate(u"b"_qs, QDate(2027, 1, 11));
        }) << true << u"a: 1/x | b[2027-01-11]:"_qs;
        // The day returns between a and c with its stops, not at the end where a new day would go.
        QTest::newRow("remove a day, then undo") << u"a: 1/x | b: 2/y | c:"_qs << Operation([](PilgrimageTrips &t) {
            const auto removal = t.removeDay(u"b"_qs);
            return removal && t.restoreDay(*removal);
        }) << true << u"a: 1/x | b: 2/y | c:"_qs;
        QTest::newRow("remove a day") << u"a: 1/x | b: 2/y"_qs
                                      << Operation([](PilgrimageTrips &t) { return t.removeDay(u"a"_qs).has_value(); })
                                      << true << u"b: 2/y"_qs;
    }
    void operations()
    {
        QFETCH(QString, before);
        QFETCH(Operation, operation);
        QFETCH(bool, changed);
        QFETCH(QString, after);
        CountingStore settings(m_file);
        QVERIFY(settings.setValue(key, QString::fromUtf8(tripOf(before).toJson())));
        settings.writes.clear();
        PilgrimageTrips trips(settings);
        // Checks the row's own notation before the operation, so that a typing slip or a reading
        // error is not mistaken for a failed operation.
        QCOMPARE(textOf(trips.trip()), before);
        QCOMPARE(operation(trips), changed);
        QCOMPARE(textOf(trips.trip()), after);
        // A reported change and a write have to go together: false with a write fails here, and so
        // does true without one.
        QCOMPARE(settings.writes.isEmpty(), !changed);
        // A second store opened on the same file shows that the change reached the disk, not just
        // the memory of the first. value() throws if the text there cannot be read as a trip.
        QCOMPARE(textOf(PilgrimageTrip::fromJson(SettingsStore(m_file).value(key).toString().toUtf8()).value()), after);
    }

    // A new day comes last, with an ID of its own; stops keep their names,
    // places and work titles as they were added.
    void newDaysAndStopsKeepWhatTheyWere()
    {
        SettingsStore settings(m_file);
        PilgrimageTrips trips(settings);
        const QString first = trips.addDay(QDate(2027, 1, 10));
        const QString second = trips.addDay();
        QVERIFY(!first.isEmpty() && !second.isEmpty() && first != second);
        QVERIFY(trips.add(second, {stop(u"115908/bridge"_qs)}));
        // A second object on the same store reads the trip afresh, and comparing whole trips
        // covers the names, titles and places that textOf() leaves out.
        PilgrimageTrips reopened(settings);
        QCOMPARE(reopened.trip(), trips.trip());
        // QCOMPARE leaves the function on failure, so the indexing below is reached only when both
        // days exist.
        QCOMPARE(reopened.trip().days.size(), 2);
        QCOMPARE(reopened.trip().days[0].date, QDate(2027, 1, 10));
        QCOMPARE(reopened.trip().days[1].stops, QList<TripStop>{stop(u"115908/bridge"_qs)});
    }
};

QTEST_GUILESS_MAIN(PilgrimageTripsTest)
#include "tst_pilgrimagetrips.moc"
