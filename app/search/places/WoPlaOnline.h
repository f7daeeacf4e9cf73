#pragma once
// Online links of the place search: URL templates filled from the fields of the chosen place and
// opened in the information browser.

#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class TOrteTabCard;
class TQDBDataSet;

// The template with every "$$(FIELD)" replaced by the field's value without surrounding blanks,
// unencoded. A field the dataset lacks (or no dataset) gives the empty text; a "$$(" without a
// closing ")" is copied as it stands.
std::string ExpandUrlTemplate(const std::string& urlTemplate, TQDBDataSet* dataSet);

// The list of online links below the place search.
class TWoPlaOnlineFrame : public QWidget {
    Q_OBJECT
public:
    // Registers itself as a place handler of the card, called at once.
    TWoPlaOnlineFrame(TOrteTabCard& card, QWidget* parent);

    QLabel* lblTitle;
    QComboBox* lstWoPlaOnline;

    // The URL loaded last through the list; empty for none.
    const std::string& CurrentUrl() const { return currentUrl_; }

    void lstWoPlaOnlineChange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceChosen(TQDBDataSet& dataSet);
    void ApplySelection();

    std::vector<std::string> urls_; // one per registered template
    std::string currentUrl_;
};

namespace Modul::OrtOrtsteil_Online {

// Adds the online frame to the place search's extension frames.
void Create();
// Appends a link to the list every online frame shows. Texts are Windows-1252.
void AddLink(const std::string& title, const std::string& urlTemplate);

} // namespace Modul::OrtOrtsteil_Online
