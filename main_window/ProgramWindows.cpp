/*
 * Creates the card windows, the variant browser and the cutting run dialog once, at the main
 * window's first activation, and connects them to the main-window hooks. The installed handler
 * builds the three objects into a function-local static that lives until program exit. It then
 * points the cutting-run, status-filter and variant-browser hooks at those objects and finally
 * calls whatever handler was installed before it. runHost turns a MainWindow into the callbacks
 * the run dialog uses to read filters and to freeze or reload the lists.
 */
#include "ProgramWindows.h"

#include "CardInputs.h"
#include "ExternalPrograms.h"
#include "MainWindow.h"
#include "MainWindowHooks.h"
#include "cutting/dialog/CuttingRunDialog.h"
#include "database/Startup.h"
#include "main_window/cards/CardWindows.h"
#include "variants/VariantBrowser.h"

#include <QMenuBar>
#include <QToolBar>

#include <memory>

namespace sarnelo {

namespace {

struct Windows {
    std::unique_ptr<CardWindows> cards;
    std::unique_ptr<VariantBrowser> browser;
    std::unique_ptr<CuttingRunDialog> run;
};

// The main window as the cutting run sees it.
CuttingRunHost runHost(MainWindow* w)
{
    // Each callback captures the window pointer and queries it only when the run calls it, so
    // filters and counts are read as they stand at that moment.
    CuttingRunHost host;
    host.filters = [w] {
        const ListFilters f = w->filters();
        return RunFilters{f.tmat, f.mat, f.thickness, f.order};
    };
    host.visiblePartCount = [w] { return w->visiblePartCount(); };
    host.resetKindFilters = [w] { w->resetKindFilters(); };
    // While a run goes, the lists and the commands that change them wait.
    host.freezeLists = [w](bool frozen) {
        w->centralWidget()->setEnabled(!frozen);
        w->menuBar()->setEnabled(!frozen);
        // findChildren searches recursively, so every toolbar below the window is switched along
        // with the menu bar and the central widget.
        for (QToolBar* bar : w->findChildren<QToolBar*>())
            bar->setEnabled(!frozen);
    };
    host.maximize = [w] { w->showMaximized(); };
    host.reloadLists = [w] {
        w->reloadKindFilters();
        w->reloadStock();
        w->reloadParts();
    };
    return host;
}

Windows& windows()
{
    // Created on the first call and destroyed at program exit; its pointers stay null until the
    // first activation fills them.
    static Windows w;
    return w;
}

} // namespace

void installProgramWindows()
{
    MainWindowHooks& hooks = mainWindowHooks();
    // Keeping the previous handler and calling it at the end adds this setup in front of any
    // firstActivation already set, instead of replacing it.
    const auto earlier = hooks.firstActivation;
    hooks.firstActivation = [earlier](MainWindow& window) {
        Windows& w = windows();
        w.cards = std::make_unique<CardWindows>(CardEnvironment::fromSession(), partCardInputs(), sheetCardInputs(),
                                                &window);
        w.cards->install(
            mainWindowHooks(), [&window] { return window.visiblePartCount() == 0; }, [] { startCalculator(); });

        w.browser = std::make_unique<VariantBrowser>(session().db, session().dirs, &window);
        w.run = std::make_unique<CuttingRunDialog>(session().db, session().dirs, &window);
        w.run->setBrowser(w.browser.get());
        MainWindowHooks& h = mainWindowHooks();
        // These hooks are assigned only after the three objects exist, so the windows() lookups
        // inside them find them created. The host is set again for each request, using the window
        // that request names.
        h.cuttingRun = [](const CuttingRunRequest& r) {
            windows().run->setHost(runHost(r.window));
            windows().run->openFor(r.variantName, r.externalNumber);
        };
        h.statusFilterChanged = [](int status) { windows().run->setMaterialStatus(status); };
        h.variantBrowser = [](const QString& progDir, bool external) {
            return windows().browser->open(progDir, external);
        };
        // The run's remembered choices, the map switch on, a narrow map on a
        // narrow screen.
        w.run->setHost(runHost(&window));
        w.run->loadRememberedChoices();
        w.run->clearLog();
        w.browser->setMapSwitch(true);
        // A window under 1000 pixels wide gets a 350-pixel map; wider windows keep the browser's
        // own map width.
        if (window.width() < 1000)
            w.browser->setMapWidth(350);
        if (earlier)
            earlier(window);
    };
}

} // namespace sarnelo
