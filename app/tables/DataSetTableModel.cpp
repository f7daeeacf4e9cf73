/*
 * Presents a dataset to Qt views by reading cells straight from it on request, without a copy of
 * its own. Changes of the dataset arrive as signals and reset the whole model.
 */
#include "DataSetTableModel.h"

#include "TQDBDataSet.h"
#include "platform/Text.h"

DataSetTableModel::DataSetTableModel(TQDBDataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet) {
    // Qt requires each beginResetModel to be matched by an endResetModel, so the dataset has to
    // emit these two signals in pairs.
    connect(&dataSet_, &TQDBDataSet::AboutToChange, this, [this] { beginResetModel(); });
    connect(&dataSet_, &TQDBDataSet::Changed, this, [this] { endResetModel(); });
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : dataSet_.RecordCount();
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataSet_.FieldCount();
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= dataSet_.FieldCount())
        return {};
    const TQDBField& field = dataSet_.Field(index.column());
    if (role == Qt::TextAlignmentRole)
        return field.DataType() == TFieldType::String
                   ? QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Rows count from 0, records from 1: row 0 shows record 1.
    const int32_t recNo = index.row() + 1;
    const int fieldNo = field.FieldNo();
    switch (field.DataType()) {
    case TFieldType::Integer: {
        int32_t value = 0;
        if (!dataSet_.GetFieldData(recNo, fieldNo, &value))
            return {};
        // Integers are shown unsigned, so a stored value that reads as -1 appears as 4294967295.
        return QVariant::fromValue(static_cast<uint32_t>(value));
    }
    case TFieldType::Float: {
        double value = 0;
        if (!dataSet_.GetFieldData(recNo, fieldNo, &value))
            return {};
        return value;
    }
    default: {
        // The capacity has to include the terminating zero, because FromAnsi is given only the
        // pointer.
        std::vector<char> text(field.FileField().GetTextCapacity());
        if (!dataSet_.GetFieldData(recNo, fieldNo, text.data()))
            return {};
        return Platform::FromAnsi(text.data());
    }
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= dataSet_.FieldCount())
        return {};
    return Platform::FromAnsi(dataSet_.Field(section).FieldName());
}
