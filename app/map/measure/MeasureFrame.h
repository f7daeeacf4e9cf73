#pragma once
// The frame that shows a measure: the last segment, the total length and, for a closed polygon,
// its area, with buttons that close the polygon and delete the last or all segments. It follows
// its measure through the measure's change dispatcher.

#include <QWidget>

#include <string>

class MeasureLineArea;
class QLabel;
class QPushButton;

// The decimals of every measure frame constructed from now on (the start-up sets 0).
void SetMeasureDecimals(int decimals);

class TMeasureFrame : public QWidget {
    Q_OBJECT
public:
    explicit TMeasureFrame(QWidget* parent = nullptr);
    ~TMeasureFrame() override;

    // Follows the measure (borrowed) from now on, or none; the texts show it at once.
    void SetMeasure(MeasureLineArea* measure);
    // For frames that only display.
    void HideButtons();

    // The value in the frame's decimals, in German form ("1.234.567").
    std::string FormatMeasure(double value) const;

    QLabel* lblLastDist;
    QLabel* lblSumDist;
    QLabel* lblArea;
    QLabel* txtLastDist;
    QLabel* txtSumDist;
    QLabel* txtArea;
    QPushButton* pshCloseArea;
    QPushButton* pshDeleteLast;
    QPushButton* pshDeleteAll;

private:
    void MeasureChanged(void* measure);
    void UpdateTexts();

    MeasureLineArea* measure_ = nullptr;
    int decimals_;
};
