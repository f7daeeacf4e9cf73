#pragma once
// A table model over a dataset for the grids: one row per record of the dataset's range, one
// column per field. Reading a cell does not move the dataset.

#include <QAbstractTableModel>

class TQDBDataSet;

class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The dataset must outlive the model.
    explicit DataSetTableModel(TQDBDataSet& dataSet, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    TQDBDataSet& dataSet_;
};
