#pragma once
// Modular actions that work on the map: making a map function current, zooming, and asking
// for the map page before running a command on it.

#include "frame/ModularAction.h"

#include <functional>
#include <memory>

class MapFunction;
class TMainWindow;
class TVaskWindow;

// Makes its map function current and shows the map page; checked while it is current.
class TMapFunctionAction : public TModularAction {
    Q_OBJECT
public:
    // Owns the function. A caption places the action in the menu "&Funktion".
    TMapFunctionAction(const QString& caption, std::unique_ptr<MapFunction> function);
    ~TMapFunctionAction() override;

    MapFunction* Function() const { return function_.get(); }

    // A refused activation leaves the check mark off.
    void Execute() override;
    void Update() override;

private:
    std::unique_ptr<MapFunction> function_;
};

// Registers the action of a map function: its caption in the menu "&Funktion", the tool bar
// picture of the key in the category "CAT_FUNCTION", and the hint.
TMapFunctionAction* RegisterMapFunction(const QString& caption,
                                        std::unique_ptr<MapFunction> function, const QString& key,
                                        const QString& hint);

// Shows the map page and, when it yields a map window, runs the command on it.
class ModularAskAction : public TModularAction {
    Q_OBJECT
public:
    using ExecuteCallback = std::function<void(TVaskWindow& window, TMainWindow* form)>;
    using EnableCallback = std::function<bool(TVaskWindow& window, TMainWindow* form)>;

    explicit ModularAskAction(ExecuteCallback execute, EnableCallback enable = {});

    void Execute() override;
    // With an enable callback: its answer while a map window exists, disabled without one.
    void Update() override;

private:
    ExecuteCallback execute_;
    EnableCallback enable_;
};

// Zooms about the current centre: relative actions divide the zoom by the factor, absolute
// ones set it.
class ModularZoomAction : public TModularAction {
    Q_OBJECT
public:
    ModularZoomAction(double factor, bool relative);

    double Factor() const { return factor_; }
    bool Relative() const { return relative_; }

    void Execute() override;
    // Disabled when the zoom is at the limit the action moves towards.
    void Update() override;

private:
    double factor_;
    bool relative_;
};
