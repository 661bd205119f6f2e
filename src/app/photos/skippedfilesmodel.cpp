/*
 * Holds the skipped files as one flat list in which equal reasons stand together. reset counts the
 * files per reason, sorts by those counts, and keeps them for the headings that data builds.
 */
#include "photos/skippedfilesmodel.h"

#include <QFileInfo>

void SkippedFilesModel::reset(QList<SkippedPhoto> skipped)
{
    beginResetModel();
    // The counts must be complete before the sort, whose comparison reads them, and change inside
    // the reset because data reads them too.
    m_perReason.clear();
    for (const SkippedPhoto &file : skipped)
        ++m_perReason[file.reason];
    std::ranges::stable_sort(skipped, [this](const SkippedPhoto &a, const SkippedPhoto &b) {
        // With reasons A twice, B five times and C twice the order is B, A, C. Comparing the
        // reasons on a tie keeps A and C from mixing by path.
        const int many = m_perReason.value(a.reason), more = m_perReason.value(b.reason);
        if (many != more)
            return many > more;
        return a.reason != b.reason ? a.reason < b.reason : a.path < b.path;
    });
    // Compared before the move, while both the old and the new size are known.
    const bool countChanges = skipped.size() != m_rows.size();
    m_rows = std::move(skipped);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int SkippedFilesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SkippedFilesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SkippedPhoto &file = m_rows[index.row()];
    switch (role) {
    case NameRole: return QFileInfo(file.path).fileName();
    case FolderRole: return QFileInfo(file.path).path();
    // The group's heading: "隐藏文件（12）".
    case ReasonRole: return file.reason + QStringLiteral("（%1）").arg(m_perReason.value(file.reason));
    case IsFolderRole: return file.folder;
    default: return {};
    }
}

QHash<int, QByteArray> SkippedFilesModel::roleNames() const
{
    return {{NameRole, "name"}, {FolderRole, "folder"}, {ReasonRole, "reason"}, {IsFolderRole, "isFolder"}};
}
