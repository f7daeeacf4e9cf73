#include "TopInfoFrame.h"

#include "browser/core/BrowserInterface.h"
#include "map/window/MapWindowInterface.h"
#include "platform/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kKeyRole = Qt::UserRole;
const char* const kNoInfoPage = "NoInfo.html";

// A list entry that sorts in German order and carries its object's key, so that name and key
// stay together wherever the sorted list puts the entry.
class ElementItem : public QListWidgetItem {
public:
    ElementItem(const std::string& name, const std::string& key)
        : QListWidgetItem(Platform::FromAnsi(name)) {
        setData(kKeyRole, QByteArray::fromStdString(key));
    }
    bool operator<(const QListWidgetItem& other) const override {
        return TTopInfoFrame::CompareNames(text(), other.text()) < 0;
    }
};

std::string KeyOf(const QListWidgetItem* item) {
    return item ? item->data(kKeyRole).toByteArray().toStdString() : std::string();
}

// A panel of the control area with its controls in one row, or one below the other.
QWidget* RowPanel(QWidget* parent, std::initializer_list<QWidget*> controls,
                  QBoxLayout::Direction direction = QBoxLayout::LeftToRight) {
    auto* panel = new QWidget(parent);
    auto* row = new QBoxLayout(direction, panel);
    row->setContentsMargins(4, 0, 4, 0);
    for (QWidget* control : controls) {
        control->setParent(panel);
        row->addWidget(control);
    }
    panel->resize(panel->sizeHint());
    return panel;
}

void RepaintMap() {
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
}

} // namespace

int TTopInfoFrame::CompareNames(const QString& a, const QString& b) {
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::German, QLocale::Germany)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

TTopInfoFrame::TTopInfoFrame(QWidget* parent)
    : QWidget(parent), layer_(std::make_unique<TopInfoClickableLayer>(this)),
      layout_(VisibleControlPanel = new QWidget, 8, 3) {
    AddMapEventListener(layer_.get());
    setObjectName(QStringLiteral("TopInfoFrame"));
    setMinimumWidth(245);
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    ControlPanel = new QWidget(this);
    VisibleControlPanel->setParent(ControlPanel);
    ControlPanel->installEventFilter(this);
    VisibleControlPanel->installEventFilter(this);
    frameLayout->addWidget(ControlPanel);

    lblSearch = new QLabel(QStringLiteral("&Suchen"));
    sleSearch = new QLineEdit;
    lblSearch->setBuddy(sleSearch);
    SearchPanel = RowPanel(VisibleControlPanel, {lblSearch, sleSearch});

    chkShow = new QCheckBox(QStringLiteral("&Anzeigen"));
    cmbShow = new QComboBox;
    // The drop-down list's entries are too long to share a row of the narrow pane.
    MainControlPanel = RowPanel(VisibleControlPanel, {chkShow, cmbShow}, QBoxLayout::TopToBottom);
    MainControlPanel->layout()->setAlignment(chkShow, Qt::AlignLeft);

    chkAutoCenter = new QCheckBox(QStringLiteral("a&utomatisch"));
    chkAutoCenter->setChecked(true);
    btnCenter = new QPushButton(QStringLiteral("&Zentrieren"));
    pnlCenter = RowPanel(VisibleControlPanel, {chkAutoCenter, btnCenter});

    radShowMap = new QRadioButton(QStringLiteral("&Karte zeigen"));
    radShowMap->setChecked(true);
    radShowInfo = new QRadioButton(QStringLiteral("&Information zeigen"));
    pnlMapInfo = RowPanel(nullptr, {radShowMap, radShowInfo});
    MapOrInfoPanel = RowPanel(VisibleControlPanel, {pnlMapInfo});
    MapOrInfoPanel->hide();

    for (QWidget* panel : {SearchPanel, MainControlPanel, pnlCenter}) {
        anchored_.push_back(panel);
        layout_.Add(panel, false);
    }
    anchored_.push_back(MapOrInfoPanel);

    cmbCategory = new QComboBox;
    CategoryPanel = RowPanel(this, {cmbCategory});
    frameLayout->addWidget(CategoryPanel);

    lstElements = new QListWidget;
    lstElements->setSortingEnabled(true);
    ElementPanel = new QWidget(this);
    auto* elementLayout = new QVBoxLayout(ElementPanel);
    elementLayout->setContentsMargins(4, 4, 4, 4);
    lstElements->setParent(ElementPanel);
    elementLayout->addWidget(lstElements);
    frameLayout->addWidget(ElementPanel, 1);

    mleShortInfo = new QPlainTextEdit;
    mleShortInfo->setReadOnly(true);
    ShortInfoPanel = RowPanel(this, {mleShortInfo});
    ShortInfoPanel->setFixedHeight(90);
    frameLayout->addWidget(ShortInfoPanel);

    ArrangeControlPanel();

    connect(sleSearch, &QLineEdit::textEdited, this, [this] { sleSearchChange(); });
    connect(chkShow, &QCheckBox::clicked, this, [this] { chkShowClick(); });
    connect(cmbShow, &QComboBox::activated, this, [this] { cmbShowChange(); });
    connect(btnCenter, &QPushButton::clicked, this, [this] { btnCenterClick(); });
    connect(radShowMap, &QRadioButton::clicked, this, [this] { radShowMapClick(); });
    connect(radShowInfo, &QRadioButton::clicked, this, [this] { radShowInfoClick(); });
    connect(cmbCategory, &QComboBox::activated, this, [this] { cmbCategoryChange(); });
    connect(lstElements, &QListWidget::currentRowChanged, this, [this] { lstElementsClick(); });
}

TTopInfoFrame::~TTopInfoFrame() {
    RemoveMapEventListener(layer_.get());
}

bool TTopInfoFrame::eventFilter(QObject* watched, QEvent* event) {
    // The visible control panel takes the control area's width, and its panels are anchored
    // left and right.
    if (watched == ControlPanel && event->type() == QEvent::Resize)
        VisibleControlPanel->resize(ControlPanel->width(), VisibleControlPanel->height());
    if (watched == VisibleControlPanel && event->type() == QEvent::Resize)
        for (QWidget* control : anchored_)
            control->setGeometry(1, control->y(), VisibleControlPanel->width() - 2,
                                 control->height());
    return QWidget::eventFilter(watched, event);
}

void TTopInfoFrame::ArrangeControlPanel() {
    layout_.Arrange();
    ControlPanel->setFixedHeight(VisibleControlPanel->height());
    VisibleControlPanel->resize(ControlPanel->width(), VisibleControlPanel->height());
}

void TTopInfoFrame::SetDataSource(TopInfoDataSource* source) {
    source_ = source;

    cmbCategory->clear();
    categoryKeys_.clear();
    if (source_)
        for (auto it = source_->CreateIterator(" "); it;) {
            cmbCategory->addItem(Platform::FromAnsi(it->GetName()));
            categoryKeys_.push_back(it->GetKey());
            if (!it->Next())
                break;
        }
    CategoryPanel->setVisible(!categoryKeys_.empty());
    cmbCategory->setCurrentIndex(categoryKeys_.empty() ? -1 : 0);
    cmbCategoryChange();

    cmbShow->clear();
    cmbShow->addItem(QStringLiteral("gewähltes Objekt"));
    if (source_ && source_->GetKeyLength() > 0)
        cmbShow->addItem(QStringLiteral("alle aus gewählter Kategorie"));
    cmbShow->addItem(QStringLiteral("alles (alle Kategorien)"));
    cmbShow->setCurrentIndex(1);
    cmbShowChange();
}

void TTopInfoFrame::SetPageBase(const std::string& folder) {
    pageBase_ = folder;
    if (MapOrInfoPanel->isHidden()) {
        MapOrInfoPanel->show();
        layout_.Add(MapOrInfoPanel, false);
        ArrangeControlPanel();
    }
    if (lstElements->count() > 0)
        ShowInfoPage(false);
}

void TTopInfoFrame::AddControlPanel(QWidget* control) {
    const QList<QWidget*> children =
        VisibleControlPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    control->setParent(VisibleControlPanel);
    if (!children.isEmpty())
        QWidget::setTabOrder(children.back(), control);
    control->setGeometry(1, control->y(), VisibleControlPanel->width() - 2, control->height());
    anchored_.push_back(control);
    control->show();
    layout_.Add(control, false);
    ArrangeControlPanel();
}

std::string TTopInfoFrame::GetCategoryPrefix() const {
    if (categoryKeys_.empty())
        return {};
    if (categoryIndex_ < 0 || categoryIndex_ >= int(categoryKeys_.size()))
        return std::string(categoryKeys_.front().size(), '?');
    return categoryKeys_[size_t(categoryIndex_)];
}

void TTopInfoFrame::cmbCategoryChange() {
    categoryIndex_ = cmbCategory->currentIndex();
    if (categoryIndex_ < 0 && !categoryKeys_.empty())
        return;
    FillElements();
    SelectRow(-1);
    lstElementsClick();
    if (cmbShow->currentIndex() == 1)
        RepaintMap();
}

void TTopInfoFrame::FillElements() {
    const QSignalBlocker blocker(lstElements);
    lstElements->clear();
    if (!source_)
        return;
    for (auto it = source_->CreateIterator(GetCategoryPrefix()); it;) {
        lstElements->addItem(new ElementItem(it->GetName(), it->GetKey()));
        if (!it->Next())
            break;
    }
}

void TTopInfoFrame::RefillElements() {
    FillElements();
    int row = -1;
    for (int i = 0; i < lstElements->count() && row < 0 && !selectedKey_.empty(); ++i)
        if (KeyOf(lstElements->item(i)) == selectedKey_)
            row = i;
    SelectRow(row);
    lstElementsClick();
    RepaintMap();
}

void TTopInfoFrame::SelectRow(int row) {
    const QSignalBlocker blocker(lstElements);
    lstElements->setCurrentRow(row);
    if (row < 0)
        lstElements->clearSelection();
}

void TTopInfoFrame::lstElementsClick() {
    elementIndex_ = lstElements->currentRow();
    std::string key = KeyOf(lstElements->item(elementIndex_));
    if (key == selectedKey_)
        return;
    std::unique_ptr<TopInfoDataSource::RangeIterator> current;
    if (!key.empty() && source_) {
        // The iterator takes the key as a prefix: it may stand on a longer key when the object
        // itself is no longer accepted. Then the selection counts as none.
        current = source_->CreateIterator(key);
        if (current && current->GetKey() != key)
            current.reset();
        if (!current) {
            key.clear();
            elementIndex_ = -1;
            SelectRow(-1);
        }
    }
    selectedKey_ = key;
    current_ = std::move(current);
    if (!current_) {
        mleShortInfo->clear();
    } else {
        mleShortInfo->setPlainText(Platform::FromAnsi(current_->GetShortInfo()));
        ShowInfoPage(showInfo_);
        OnSelectionChanged();
        if (chkAutoCenter->isChecked())
            btnCenterClick();
    }
    RepaintMap();
}

void TTopInfoFrame::OnSelectionChanged() {
    selectionChanged_.Dispatch(this);
}

void TTopInfoFrame::ShowInfoPage(bool activate) {
    if (!TheBrowser)
        return;
    std::string target = kNoInfoPage;
    if (!pageBase_.empty()) {
        const std::string base = pageBase_ == "/" ? std::string() : pageBase_;
        const std::string page = current_ ? current_->GetInfoPage() : selectedKey_ + ".html";
        if (TheBrowser->PageExists(base + page))
            target = base + page;
        else if (TheBrowser->PageExists(base + kNoInfoPage))
            target = base + kNoInfoPage;
    }
    TheBrowser->Navigate(target, activate, false);
}

void TTopInfoFrame::ShowFramePage() {
    for (QWidget* page = this; page; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(page);
    }
}

void TTopInfoFrame::btnCenterClick() {
    Interface::MapWindow* map = Interface::GetMapWindow();
    if (current_ && map)
        map->SetCenter(current_->GetPosition(), !showInfo_);
}

void TTopInfoFrame::radShowMapClick() {
    showInfo_ = false;
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->ShowMapPage();
}

void TTopInfoFrame::radShowInfoClick() {
    showInfo_ = true;
    if (TheBrowser)
        TheBrowser->ShowPage();
}

void TTopInfoFrame::chkShowClick() {
    const int mode = chkShow->isChecked() ? cmbShow->currentIndex() + 1 : 0;
    layer_->SetShowMode(mode);
}

int TTopInfoFrame::GetShowMode() const {
    return layer_->GetShowMode();
}

void TTopInfoFrame::cmbShowChange() {
    chkShow->setChecked(true);
    chkShowClick();
}

void TTopInfoFrame::sleSearchChange() {
    const QString text = sleSearch->text().toUpper();
    const int count = lstElements->count();
    int low = 0, high = count;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CompareNames(lstElements->item(mid)->text(), text) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    SelectRow(count == 0 ? -1 : std::min(low, count - 1));
    lstElementsClick();
}

void TTopInfoFrame::SelectKey(const std::string& key) {
    const std::string prefix = GetCategoryPrefix();
    const std::string head = key.substr(0, prefix.size());
    if (head != prefix) {
        const auto found = std::find(categoryKeys_.begin(), categoryKeys_.end(), head);
        if (found == categoryKeys_.end())
            return;
        categoryIndex_ = int(found - categoryKeys_.begin());
        cmbCategory->setCurrentIndex(categoryIndex_);
        FillElements();
    }
    int row = -1;
    for (int i = 0; i < lstElements->count() && row < 0; ++i)
        if (KeyOf(lstElements->item(i)) == key)
            row = i;
    SelectRow(row);
    lstElementsClick();
}
