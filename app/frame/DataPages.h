#pragma once
// The main window's client area: a left and a right page control. Modules describe their pages
// by a DataPageInfo and hand it to the page manager, which builds nested folder tabs from the
// page's path, keeps the tabs sorted, creates the page's frame when the page is first shown and
// calls the page's callbacks when the user shows or leaves it.

#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

class QMainWindow;
class QSplitter;

class DataPageInfo {
public:
    static constexpr bool kLeft = false;
    static constexpr bool kRight = true;

    using FrameFactory = std::function<QWidget*(QWidget* owner)>;
    using Callback = std::function<void(DataPageInfo& page)>;

    virtual ~DataPageInfo() = default;

    // Builds the page's frame through the factory; the owner is the page's tab sheet.
    virtual QWidget* CreateFrame(QWidget* owner);

    bool side = kLeft;
    // Tab captions from outer to inner, separated by "|": "Freizeit|z$Radwanderwege". A piece may
    // start with a sort key ending in "$"; the caption is what follows it.
    std::string path;
    FrameFactory frameFactory;
    Callback onShow; // whenever the page is shown
    Callback onHide; // when the user leaves the page
};

// The sort key of a path piece: its ASCII letters and digits, umlauts and "ß" spelled out
// ("Ü" -> "Ue"), everything else dropped. Keys compare byte by byte.
std::string TabSortKey(const std::string& piece);
// The caption of a path piece: the text after its first "$", or the whole piece.
std::string TabCaption(const std::string& piece);

class BaseDataPageManager {
public:
    virtual ~BaseDataPageManager() = default;
    // The page is not owned and must live as long as the manager.
    virtual void AddPage(DataPageInfo& page) = 0;
    // Shows the page and its folder tabs; false for a page that was never added. No callback of
    // the page that was visible before is called.
    virtual bool ShowPage(DataPageInfo& page) = 0;
    virtual bool IsPageVisible(const DataPageInfo& page) const = 0;
    virtual void SetPageTabVisible(DataPageInfo& page, bool visible) = 0;
    // Moves the window, size kept, so that it lies over the active left page as far as it can,
    // else over the left pages, the main window and the desktop.
    virtual void PlaceOverPages(QWidget* window) = 0;
};

// A page control that remembers its previous page, since Qt reports a change only after it.
class TExtPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TExtPageControl(QWidget* parent);

private:
    friend class TLeftRightFrame;
    QWidget* previous_ = nullptr;
    QWidget* folder_ = nullptr; // the folder tab holding this control, null at the top
};

class TLeftRightFrame : public QWidget {
    Q_OBJECT
public:
    TLeftRightFrame(QWidget* parent, bool sortedTabs);
    ~TLeftRightFrame() override;

    TExtPageControl* pageLeft() const { return left_; }
    TExtPageControl* pageRight() const { return right_; }
    QSplitter* splitPages() const { return split_; }

    void AddPage(DataPageInfo& page);
    bool ShowPage(DataPageInfo& page);
    bool IsPageVisible(const DataPageInfo& page) const;
    void SetPageTabVisible(DataPageInfo& page, bool visible);
    // Selects the given tab index of each side (-1 keeps the side's tab) and shows its page.
    void ActivateStartPages(int leftIndex, int rightIndex);

private:
    class TabSheet;
    class CodeChange;

    TExtPageControl* NewPageControl(QWidget* parent, QWidget* folder);
    std::pair<TabSheet*, bool> AddTabSheet(TExtPageControl* control, const std::string& piece);
    void ShowPageFrame(QWidget* sheet);
    // The sheet and every folder tab around it are the active tabs of their controls.
    static bool IsActive(QWidget* sheet);
    void CurrentChanged(TExtPageControl* control);
    void PageChanging(QWidget* previous);

    bool sorted_;
    int codeChanges_ = 0; // tab changes made by code call no callbacks
    TExtPageControl* left_;
    TExtPageControl* right_;
    QSplitter* split_;
    std::unordered_map<const DataPageInfo*, TabSheet*> sheets_;
};

class LeftRightDataPageManager : public BaseDataPageManager {
public:
    // The pages take the form's whole client area.
    LeftRightDataPageManager(QMainWindow* form, bool sortedTabs);

    void AddPage(DataPageInfo& page) override;
    bool ShowPage(DataPageInfo& page) override;
    bool IsPageVisible(const DataPageInfo& page) const override;
    void SetPageTabVisible(DataPageInfo& page, bool visible) override;
    void PlaceOverPages(QWidget* window) override;

    TLeftRightFrame* Frame() const { return frame_.data(); }

private:
    QPointer<TLeftRightFrame> frame_; // owned by the form
};

// Creates the page manager on the main window of Modul::Basis.
void CreateDataPageManager(bool sortedTabs);
// The page manager; null before it is created.
BaseDataPageManager* DataPageManager();
// After all modules have added their pages: see TLeftRightFrame::ActivateStartPages.
void ActivateStartPages(int leftIndex, int rightIndex);
