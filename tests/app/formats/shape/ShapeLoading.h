#pragma once
// Loading shapefiles as the drawing page does, for the tests: through the ".shp" loader with the
// field dialog answered, into a recorder of the overlay events whose coordinates are kept
// exactly; the events read back as the folders and elements they make; and what pyshp reads in
// the same file, turned into the elements the import is to make of it.

#include "QntTestTree.h"

#include "draw/files/QntTree.h"
#include "formats/shape/ShapeFieldDialog.h"
#include "formats/shape/ShapeFileTypes.h"
#include "formats/xml/Xml_StreamTarget.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"

#include "platform/Numbers.h"
#include "platform/Text.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ShapeTest {

inline std::string Exact(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Writes the events down as short lines, as the XML layer's recorder does, with X and Y exact,
// and passes them on to the drawing tree's builder, whose answer ends the document.
class Recorder : public XML_StreamTarget {
public:
    explicit Recorder(XML_StreamTarget& tree) : tree_(tree) {}

    void BeginDocument() override {
        events.push_back("(");
        tree_.BeginDocument();
    }
    void StartElement(const std::string& tag) override {
        events.push_back("<" + tag);
        tree_.StartElement(tag);
    }
    void Attribute(const std::string& name) override {
        if (name == "X" || name == "Y") {
            events.push_back("@" + name + "=" + Exact(GetValueDouble(0)));
            tree_.AttributeDouble(name, GetValueDouble(0));
        } else {
            events.push_back("@" + name + "=" + GetValueText());
            tree_.AttributeString(name, GetValueText());
        }
    }
    void PCData(const std::string& text) override {
        events.push_back("'" + text);
        tree_.PCData(text);
    }
    void EndElement() override {
        events.push_back(">");
        tree_.EndElement();
    }
    bool EndDocument(bool ok) override {
        events.push_back(ok ? ")1" : ")0");
        return tree_.EndDocument(ok);
    }
    std::vector<std::string> events;

private:
    XML_StreamTarget& tree_;
};

// The events as one line, separated by "|".
inline std::string Joined(const std::vector<std::string>& events) {
    std::string out;
    for (const std::string& e : events)
        out += (out.empty() ? "" : "|") + e;
    return out;
}

// A folder or an element as the events make it; texts in Windows-1252.
struct Element {
    std::string tag;
    std::string name;
    bool closed = false;
    // Easting and northing, as the shapefile holds them.
    std::vector<std::pair<double, double>> points{};
    std::vector<std::pair<std::string, std::string>> attributes{};
    bool operator==(const Element&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Element& e) {
    out << e.tag << " \"" << e.name << "\"" << (e.closed ? " closed" : "");
    for (const auto& [x, y] : e.points)
        out << " " << Exact(x) << "," << Exact(y);
    for (const auto& [name, value] : e.attributes)
        out << " [" << name << "=" << value << "]";
    return out;
}

// The folders and elements of the events in document order, the root left out.
inline std::vector<Element> Elements(const std::vector<std::string>& events) {
    std::vector<Element> out;
    std::vector<std::string> open;
    double northing = 0;
    for (const std::string& e : events) {
        const std::string top = open.empty() ? "" : open.back();
        if (e[0] == '<') {
            open.push_back(e.substr(1));
            if (e == "<Folder" || e == "<LineArea" || e == "<Symbol")
                out.push_back({e.substr(1), ""});
            else if (e == "<Attribute")
                out.back().attributes.emplace_back();
        } else if (e == ">") {
            open.pop_back();
        } else if (e.rfind("@Name=", 0) == 0 && top == "Attribute") {
            out.back().attributes.back().first = e.substr(6);
        } else if (e.rfind("@Name=", 0) == 0 && !out.empty() && top == out.back().tag) {
            out.back().name = e.substr(6);
        } else if (e == "@Type=closedArea" && top == "Points") {
            out.back().closed = true;
        } else if (e.rfind("@X=", 0) == 0) {
            northing = *Platform::ParseDouble(e.substr(3));
        } else if (e.rfind("@Y=", 0) == 0) {
            out.back().points.emplace_back(*Platform::ParseDouble(e.substr(3)), northing);
        } else if (e[0] == '\'' && top == "TextLine") {
            out.back().attributes.back().second += e.substr(1);
        }
    }
    return out;
}

// Picks the modes of the fields by name in the shown dialog, then clicks "OK" (or "Abbrechen").
inline std::function<void(QDialog&)> Choose(std::map<std::string, int> modes, bool ok = true) {
    return [modes, ok](QDialog& dialog) {
        auto& form = dynamic_cast<TShape_NameFieldSelectForm&>(dialog);
        for (int i = 0; i < form.Reader()->FieldCount(); ++i) {
            const auto mode = modes.find(form.Reader()->GetFieldName(i));
            if (mode != modes.end())
                form.ChooseMode(i, mode->second);
        }
        QTest::mouseClick(ok ? form.btnOK : form.btnCancel, Qt::LeftButton);
    };
}

struct Loaded {
    bool ok = false;
    std::vector<std::string> events;
    std::vector<Element> elements;
    // What the drawing tree holds (QntTestTree.h).
    std::string tree;
};

// Loads through the ".shp" loader into a drawing tree, as the drawing page does.
inline Loaded Load(const std::filesystem::path& path) {
    QntTest::Drawing drawing;
    Loaded loaded;
    Modul::UserDraw::FileTypes::LoadSHP loader;
    {
        UD4::LoadSave::TreeFromStreamTarget builder(&drawing.tree, drawing.Node());
        Recorder recorder(builder);
        loaded.ok = loader.Load(Platform::ToAnsi(QString::fromStdString(path.string())), recorder);
        loaded.events = recorder.events;
    }
    loaded.elements = Elements(loaded.events);
    loaded.tree = drawing.Dump();
    return loaded;
}

// The elements the import makes of a shapefile as pyshp reads it (the table in `encoding`): a
// symbol, line or closed area per part, parts of one shape in a folder, each named and given the
// attributes of the shape's table row of the same place.
inline std::vector<Element> Expected(const std::filesystem::path& path, const std::string& encoding,
                                     const std::string& nameField,
                                     const std::vector<std::string>& attributeFields) {
    const auto text = TestSupport::RunCommand("/usr/bin/python3 '" TALVORA_SOURCE_DIR
                                              "/tests/app/formats/shape/shape_describe.py' '" +
                                              path.string() + "' " + encoding);
    EXPECT_TRUE(text) << "pyshp did not answer";
    struct Record {
        int type = 0;
        std::vector<std::vector<std::pair<double, double>>> parts;
        std::map<std::string, std::string> values;
        bool hasRow = false;
    };
    std::vector<Record> records;
    std::istringstream lines(text.value_or(""));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "R") {
            records.emplace_back();
            int index = 0;
            words >> index >> records.back().type;
        } else if (kind == "P") {
            int type = 0;
            words >> type;
            auto& part = records.back().parts.emplace_back();
            for (std::string x, y; words >> x >> y;)
                part.emplace_back(*Platform::ParseDouble(x), *Platform::ParseDouble(y));
        } else if (kind == "V") {
            const std::string pair = line.substr(2);
            records.back().values[pair.substr(0, pair.find('='))] =
                Platform::ToAnsi(QString::fromStdString(pair.substr(pair.find('=') + 1)));
            records.back().hasRow = true;
        }
    }
    std::vector<Element> out;
    for (const Record& r : records) {
        if (r.type == 0)
            continue;
        const std::string name = r.hasRow && !nameField.empty() ? r.values.at(nameField) : "";
        if (r.parts.size() >= 2)
            out.push_back({"Folder", name});
        for (const auto& points : r.parts) {
            Element e{r.type % 10 == 1 || r.type % 10 == 8 ? "Symbol" : "LineArea", name,
                      r.type % 10 == 5, points};
            for (const std::string& field : attributeFields)
                if (r.hasRow)
                    e.attributes.emplace_back(field, r.values.at(field));
            out.push_back(e);
        }
    }
    return out;
}

} // namespace ShapeTest
