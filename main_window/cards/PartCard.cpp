/*
 * Implements the part card, a dialog that edits one RDET row or prepares a new one. activate reads
 * the settings, the keyboard route and the kind lists, fills the defaults, reads the record or
 * prepares a new part, and pushes everything into the widgets through toWidgets; fromWidgets pulls
 * edits back into m_in and m_ex. store turns these into a draft with readPartDraft, runs
 * validatePart when asked to, and calls savePart with m_asRead, the row as last read, which can
 * end in a RowConflict. m_loading is raised while code fills the widgets. The kinds and edges
 * directories and the block dialog are reached through replaceable function members, and
 * eventFilter moves the keyboard along the route by each input's nbCol property.
 */
#include "PartCard.h"

#include "CardWidgets.h"
#include "KindsDirectory.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/UsageFlags.h"
#include "database/Parameters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo {

PartCard::PartCard(const CardEnvironment& env, PartInputs& inputs, KindsDirectory* kinds, EdgesDirectory* edges,
                   QWidget* parent)
    : QDialog(parent), m_env(env), m_in(inputs)
{
    // chooseKind and chooseEdge are set only when a directory is passed in; left empty, they make
    // chooseMaterialKind and chooseEdgeFor return at once.
    if (kinds)
        chooseKind = [kinds](int nbgrp) { return kinds->choose(nbgrp); };
    if (edges)
        chooseEdge = [edges](std::array<bool, kSides>& sides) { return edges->choose(sides); };
    // The block dialog is created on first use, parented to the card, and reused by every later
    // block command.
    openBlock = [this](const BlockRequest& request) {
        if (!m_blockDialog)
            m_blockDialog = new BlockDialog(m_env, this);
        return m_blockDialog->open(request);
    };
    buildUi();
}

PartCard::~PartCard() = default;

// ---------------------------------------------------------------- opening

int PartCard::open(int nbdet, int list, bool partsListEmpty)
{
    activate(nbdet, list, partsListEmpty);
    exec();
    // Returns the part's key: the key savePart gave on a successful save, otherwise the nbdet
    // passed in (0 for a new part that was never saved).
    return m_record;
}

void PartCard::activate(int nbdet, int list, bool partsListEmpty)
{
    m_loading = true;
    listChanged().clear();
    m_saveOnClose = false;
    m_record = nbdet;
    m_list = list;
    // Settings, the route and the three kind lists are read inside one runGuarded call before any
    // widget is filled from them.
    runGuarded([&] {
        m_settings = readCardSettings(m_env.db);
        m_route = loadCardRoute(m_env.db);
        const KindLists lists = loadKindLists(m_env.db);
        const auto refill = [](QComboBox* c, const QStringList& items) {
            c->clear();
            c->addItems(items);
        };
        refill(m_type, lists.types);
        refill(m_material, lists.materials);
        refill(m_thickness, lists.thicknesses);
    });
    const QString& dialogDet = m_settings.dialogDet;

    // First-opening defaults are filled only while the caller's PartInputs has never been filled;
    // fromWidgets sets filled.
    if (!m_in.filled)
        fillFirstOpeningDefaults(m_in, m_ex);
    resetAtOpening(m_in, m_ex);
    m_applied = 0;
    m_block = BlockState{};
    // Kept so that leaving a new part without saving can offer the same number again next time.
    m_numberAtOpening = m_in.number;

    // Material through the kinds directory only, or typed into the lists.
    const bool fromDirectory = dialogSwitchOn(dialogDet, 2);
    m_type->setEnabled(!fromDirectory);
    m_thickness->setEnabled(!fromDirectory);
    m_materialButton->setVisible(fromDirectory);
    const bool repeats = dialogSwitchOn(dialogDet, 4);
    for (int i = 0; i < kSides; ++i) {
        m_repeatName[i]->setVisible(repeats);
        m_repeatThickness[i]->setVisible(repeats);
    }
    m_repeatDrawing->setVisible(repeats);

    if (nbdet == 0) {
        prepareNewPart(m_in, m_ex, dialogDet, partsListEmpty);
    } else {
        runGuarded([&] { readRecord(nbdet); });
    }
    // The widgets are filled while m_loading is still raised; the blank, the kind values and the
    // edge pictures are computed only after it is lowered.
    toWidgets();
    m_loading = false;
    recomputeBlank();
    loadKindValues();
    showEdgePictures();
    // A new part starts in the note input, an existing one in the order input.
    if (nbdet == 0)
        m_note->setFocus();
    else
        m_order->setFocus();
}

bool PartCard::readRecord(int nbdet)
{
    const RecordSet row = m_env.db.select(QStringLiteral(" select  * FROM RDET where NBDET=?"), {nbdet});
    // The row as read is what a later save compares with, also when it is gone.
    m_asRead = row;
    if (row.isEmpty())
        return false;
    loadPart(row, m_in, m_ex, m_block);
    // The grain of the loaded part is the one the card shows.
    m_applied = m_in.orientation;
    return true;
}

void PartCard::toWidgets()
{
    // The flag is saved and restored rather than cleared, so a toWidgets call made during activate
    // leaves the outer m_loading raised.
    const bool loading = m_loading;
    m_loading = true;
    m_order->clear();
    m_order->addItems(m_in.orderList);
    m_order->setEditText(m_in.order);
    m_number->setText(m_in.number);
    m_count->setText(m_in.count);
    // qBound clamps the stored orientation to the combo's three entries: 5 shows as 2, and -1
    // shows as 0.
    m_orientation->setCurrentIndex(qBound(0, m_in.orientation, 2));
    m_note->setText(m_in.prim);
    m_drawing->setText(m_in.kodak);
    m_repeatDrawing->setChecked(m_ex.repeatDrawing);
    m_type->setEditText(m_in.tmat);
    m_material->setEditText(m_in.mat);
    m_thickness->setEditText(m_in.g3);
    m_gd1->setText(m_in.gd1);
    m_gd2->setText(m_in.gd2);
    m_gp1->setText(m_in.gp1);
    m_gp2->setText(m_in.gp2);
    m_gpk1->setText(m_in.gpk1);
    m_gpk2->setText(m_in.gpk2);
    m_g1->setText(m_in.g1);
    m_g2->setText(m_in.g2);
    for (int i = 0; i < kSides; ++i) {
        m_edgeName[i]->setText(m_in.edgeName[i]);
        m_edgeThickness[i]->setText(m_in.edge[i]);
        m_repeatName[i]->setChecked(m_ex.repeatName[i]);
        m_repeatThickness[i]->setChecked(m_ex.repeatThickness[i]);
        m_grooveA[i]->setText(m_in.grooveA[i]);
        m_grooveF[i]->setText(m_in.grooveF[i]);
        m_drill[i]->setChecked(m_ex.utk.edgeDrill[i]);
    }
    // Index 1 of the combo means curvilinear and index 0 means not.
    m_curvilinear->setCurrentIndex(m_ex.utk.curvilinear ? 1 : 0);
    m_faceA->setChecked(m_ex.utk.faceA);
    m_faceF->setChecked(m_ex.utk.faceF);
    m_fastening->setText(m_ex.utk.fastening);
    m_loading = loading;
}

void PartCard::fromWidgets()
{
    m_in.order = m_order->currentText();
    m_in.number = m_number->text();
    m_in.count = m_count->text();
    m_in.orientation = m_orientation->currentIndex();
    m_in.prim = m_note->text();
    m_in.kodak = m_drawing->text();
    m_ex.repeatDrawing = m_repeatDrawing->isChecked();
    m_in.tmat = m_type->currentText();
    m_in.mat = m_material->currentText();
    m_in.g3 = m_thickness->currentText();
    m_in.gd1 = m_gd1->text();
    m_in.gd2 = m_gd2->text();
    m_in.gp1 = m_gp1->text();
    m_in.gp2 = m_gp2->text();
    m_in.gpk1 = m_gpk1->text();
    m_in.gpk2 = m_gpk2->text();
    m_in.g1 = m_g1->text();
    m_in.g2 = m_g2->text();
    for (int i = 0; i < kSides; ++i) {
        m_in.edgeName[i] = m_edgeName[i]->text();
        m_in.edge[i] = m_edgeThickness[i]->text();
        m_ex.repeatName[i] = m_repeatName[i]->isChecked();
        m_ex.repeatThickness[i] = m_repeatThickness[i]->isChecked();
        m_in.grooveA[i] = m_grooveA[i]->text();
        m_in.grooveF[i] = m_grooveF[i]->text();
        m_ex.utk.edgeDrill[i] = m_drill[i]->isChecked();
    }
    m_ex.utk.curvilinear = m_curvilinear->currentIndex() == 1;
    m_ex.utk.faceA = m_faceA->isChecked();
    m_ex.utk.faceF = m_faceF->isChecked();
    m_ex.utk.fastening = m_fastening->text();
    // The utk text is rebuilt on every pull from the drill, face, curvilinear and fastening
    // inputs, so it always matches the widgets.
    m_in.utk = buildUtk(m_ex.utk);
    m_in.filled = true;
}

const PartInputs& PartCard::inputs()
{
    // Widgets are read first, so the caller sees the current edits even when nothing has been
    // saved.
    fromWidgets();
    return m_in;
}

bool PartCard::linearFlag() const
{
    // Unit combo index 1 is what linearFlag reports as linear, both in the block presentation and
    // in the save request.
    return m_unit->currentIndex() == 1;
}

// ---------------------------------------------------------------- editing

void PartCard::recomputeBlank()
{
    // A fresh PartInputs holds only the six size texts that blankSize needs, so m_in is not
    // changed here.
    PartInputs sizes;
    sizes.gd1 = m_gd1->text();
    sizes.gd2 = m_gd2->text();
    sizes.gp1 = m_gp1->text();
    sizes.gp2 = m_gp2->text();
    sizes.gpk1 = m_gpk1->text();
    sizes.gpk2 = m_gpk2->text();
    QString g1, g2;
    if (!blankSize(sizes, &g1, &g2))
        return;   // a size being typed that is not a number yet
    m_g1->setText(g1);
    m_g2->setText(g2);
}

void PartCard::orientationChosen(int index)
{
    fromWidgets();
    // applyOrientation compares with the orientation last applied; the widgets and the edge
    // pictures are refreshed only when it reports a change, and m_applied follows the new index
    // either way.
    if (applyOrientation(m_in, m_ex, m_applied, index)) {
        toWidgets();
        showEdgePictures();
    }
    m_applied = index;
}

void PartCard::kindInputsChanged()
{
    // The kind decides the trim and kerf of the checks and whether the part
    // is a linear one, so a kind typed or picked from the lists counts as
    // much as one chosen in the directory.
    loadKindValues();
}

void PartCard::loadKindValues()
{
    runGuarded([&] {
        m_kind = lookupKindValues(m_env.db, m_settings, m_type->currentText().trimmed(),
                                  m_material->currentText().trimmed(), m_thickness->currentText());
    });
    const bool loading = m_loading;
    m_loading = true;
    // A kind found in the directory sets the unit and locks the combo; otherwise the unit is left
    // to the user.
    if (m_kind.found)
        m_unit->setCurrentIndex(m_kind.linear ? 1 : 0);
    m_unit->setEnabled(!m_kind.found);
    m_loading = loading;
    // No kind gives an empty texture name, which texturePath turns into the path the picture box
    // receives.
    m_materialPicture->showFile(texturePath(m_env, m_kind.found ? m_kind.picFile : QString()));
    showBlockState();
}

void PartCard::showEdgePictures()
{
    runGuarded([&] {
        for (int i = 0; i < kSides; ++i)
            m_edgePicture[i]->showFile(edgePicturePath(m_env, m_edgeName[i]->text().trimmed(), m_edgeThickness[i]->text()));
    });
}

void PartCard::showBlockState()
{
    const BlockPresentation p = blockPresentation(m_block, linearFlag());
    m_kindLine->setText(p.kindLine);
    m_blockNumber->setText(p.numberText);
    m_blockButton->setVisible(p.buttonVisible);
    m_blockButton->setText(p.buttonText);
    m_sizeGroup->setEnabled(p.sizesEnabled);
    m_materialGroup->setEnabled(p.sizesEnabled);
    m_materialPicture->setEnabled(p.sizesEnabled);
}

void PartCard::focusField(PartField field)
{
    QWidget* w = nullptr;
    switch (field) {
    case PartField::Order: w = m_order; break;
    case PartField::Number: w = m_number; break;
    case PartField::FinishedLength: w = m_gd1; break;
    case PartField::FinishedWidth: w = m_gd2; break;
    case PartField::AllowanceLength: w = m_gp1; break;
    case PartField::AllowanceWidth: w = m_gp2; break;
    case PartField::CurveLength: w = m_gpk1; break;
    case PartField::CurveWidth: w = m_gpk2; break;
    case PartField::Type: w = m_type; break;
    case PartField::Material: w = m_material; break;
    case PartField::Thickness: w = m_thickness; break;
    case PartField::Count: w = m_count; break;
    case PartField::EdgeB: w = m_edgeThickness[SideB]; break;
    case PartField::EdgeC: w = m_edgeThickness[SideC]; break;
    case PartField::EdgeD: w = m_edgeThickness[SideD]; break;
    case PartField::EdgeE: w = m_edgeThickness[SideE]; break;
    }
    // A disabled input, such as a locked type or thickness, is not focused, and focus stays where
    // it was.
    if (w && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- saving

bool PartCard::store(bool withChecks)
{
    fromWidgets();
    // fromWidgets read g1 and g2 before the blank was recomputed, so the fresh values are copied
    // in again here.
    recomputeBlank();
    m_in.g1 = m_g1->text();
    m_in.g2 = m_g2->text();
    PartDraft draft;
    // A text that does not read as a value refuses the save and puts the focus on the field that
    // failed.
    if (const std::optional<FieldProblem> problem = readPartDraft(m_in, m_ex, &draft)) {
        DialogService::current().message(problem->message);
        focusField(PartField(problem->field));
        return false;
    }
    if (withChecks) {
        std::optional<ValidationFailure> failure;
        if (!runGuarded([&] {
                // The checks use the trim and kerf of the kind found by loadKindValues, and
                // m_record so the part's own row can be told apart.
                failure = validatePart(m_env.db, draft, m_record, m_settings.dialogDet, m_kind.trim, m_kind.kerf);
            }))
            return false;
        if (failure) {
            DialogService::current().message(failure->message);
            focusField(failure->focus);
            return false;
        }
    }
    PartSaveRequest request;
    request.nbdet = m_record;
    request.list = m_list;
    request.draft = draft;
    request.block = m_block;
    request.linear = linearFlag();
    // The row as read goes with the request, so savePart can detect a change made elsewhere since
    // then.
    request.asRead = m_asRead;
    int key = 0;
    try {
        key = savePart(m_env.db, request);
    } catch (const RowConflict& e) {
        // Another workstation saved this part meanwhile: its values stay,
        // the card shows them, and the user may make the change again.
        DialogService::current().error(e.message());
        runGuarded([&] {
            m_loading = true;
            // The card is refilled only if the row still exists; a deleted row leaves the inputs
            // as typed.
            if (readRecord(m_record))
                toWidgets();
            m_loading = false;
            recomputeBlank();
        });
        return false;
    } catch (const DbError& e) {
        DialogService::current().error(databaseErrorText(e.message(), QStringLiteral("деталь не записана")));
        return false;
    }
    // From now on the card edits the saved row, and rememberRow reads it again so the next save
    // compares with what was just written.
    m_record = key;
    rememberRow();
    return true;
}

void PartCard::rememberRow()
{
    // Cleared first, so a part never saved (0) or a failed read leaves no stale row to compare
    // with.
    m_asRead.reset();
    if (m_record == 0)
        return;
    runGuarded([&] {
        m_asRead = m_env.db.select(QStringLiteral(" select  * FROM RDET where NBDET=?"), {m_record});
    });
}

bool PartCard::saveAndClose()
{
    // Dialog switch 7 decides whether Запись runs the validation checks.
    if (!store(dialogSwitchOn(m_settings.dialogDet, 7)))
        return false;
    // Any block change is already in the store just made, so exiting does not save again.
    m_saveOnClose = false;
    accept();
    return true;
}

void PartCard::exitCard()
{
    fromWidgets();
    // After a block command the part is stored once more without checks; if that store fails, the
    // card stays open.
    if (m_saveOnClose) {
        // The block changed the part: it is saved once more, without checks.
        if (!store(false))
            return;
        m_saveOnClose = false;
    } else if (m_record == 0) {
        // A counted-up number that was not used is offered again next time.
        m_in.number = m_numberAtOpening;
    }
    QDialog::reject();
}

void PartCard::reject()
{
    // Escape and closing the window go through exitCard, which can keep the card open.
    exitCard();
}

// ---------------------------------------------------------------- commands

void PartCard::blockCommand()
{
    if (!openBlock)
        return;
    // A new part is first stored without checks, so the block dialog gets a real NBDET.
    if (m_record == 0 && !store(false))
        return;
    fromWidgets();
    PartDraft draft;
    if (const std::optional<FieldProblem> problem = readPartDraft(m_in, m_ex, &draft)) {
        DialogService::current().message(problem->message);
        focusField(PartField(problem->field));
        return;
    }
    BlockRequest request;
    // The caption joins type, material and thickness with underscores, each as typed.
    request.caption = QStringLiteral("Детали блока  ") + m_in.tmat + QLatin1Char('_') + m_in.mat + QLatin1Char('_') +
                      m_in.g3;
    request.length = draft.g1;
    request.width = draft.g2;
    request.tmat = draft.tmat;
    request.mat = draft.mat;
    request.g3Text = m_in.g3;
    request.number = m_block.number;
    request.nbdet = m_record;
    const int number = openBlock(request);
    rememberRow();   // the block's members are written by its dialog

    // The block state is decided afresh from the database: the number the dialog returned is kept
    // only while the part has at least one block member.
    m_block.number = 0;
    int members = 0;
    runGuarded([&] { members = blockMemberCount(m_env.db, m_record); });
    if (members > 0) {
        m_block.isBlock = true;
        m_block.number = number;
    } else {
        m_block.isBlock = false;
    }
    showBlockState();
    // Marks the part for a silent save when the card is left.
    m_saveOnClose = true;
}

void PartCard::chooseEdgeFor(int side)
{
    if (!chooseEdge || side < 0 || side >= kSides)
        return;
    fromWidgets();
    double thickness = 0;
    // Before choosing, the side's current edge is handed to AddKrom, but only when it has a name
    // and its thickness reads as a nonzero number.
    if (!m_in.edgeName[side].trimmed().isEmpty() && fmt::parseNumber(m_in.edge[side], &thickness) && thickness != 0)
        runGuarded([&] { AddKrom(m_env.db, m_in.edgeName[side].trimmed(), thickness); });
    std::array<bool, kSides> sides{};
    // Only the clicked side is marked; the array is passed by reference, and applyEdgeChoice
    // receives it as the chooser left it.
    sides[side] = true;
    const std::optional<EdgeChoice> choice = chooseEdge(sides);
    if (!choice)
        return;
    applyEdgeChoice(m_in, sides, choice->name, choice->g3);
    toWidgets();
    showEdgePictures();
}

void PartCard::chooseMaterialKind()
{
    // No kind is chosen while the material group is disabled by the block state.
    if (!chooseKind || !m_materialGroup->isEnabled())
        return;
    // The directory opens on the current kind's nbgrp, or on the first row when no kind was found.
    const std::optional<KindChoice> kind = chooseKind(m_kind.nbgrp);
    if (!kind)
        return;
    // The three texts are set under m_loading, and then loadKindValues runs once for the new kind.
    m_loading = true;
    m_type->setEditText(kind->tmat);
    m_material->setEditText(kind->mat);
    m_thickness->setEditText(fmt::thickness(kind->g3));
    m_loading = false;
    // The focus moves to the material only when it is chosen through the directory.
    if (m_materialButton->isVisible())
        m_material->setFocus();
    loadKindValues();
}

void PartCard::addAllowance()
{
    // The allowances come from the settings and are formatted with two decimals; the blank is
    // recomputed from them at once.
    m_gp1->setText(fmt::number(m_settings.deltaG1, QStringLiteral("0.00")));
    m_gp2->setText(fmt::number(m_settings.deltaG2, QStringLiteral("0.00")));
    recomputeBlank();
}

void PartCard::addCurveAllowance()
{
    m_gpk1->setText(fmt::number(m_settings.deltaKG1, QStringLiteral("0.00")));
    m_gpk2->setText(fmt::number(m_settings.deltaKG2, QStringLiteral("0.00")));
    recomputeBlank();
}

void PartCard::removeAllowance()
{
    m_gp1->setText(QStringLiteral("0"));
    m_gp2->setText(QStringLiteral("0"));
    recomputeBlank();
}

void PartCard::removeCurveAllowance()
{
    m_gpk1->setText(QStringLiteral("0"));
    m_gpk2->setText(QStringLiteral("0"));
    recomputeBlank();
}

void PartCard::removeAllEdges()
{
    // The user confirms before every edge of the part is cleared.
    if (DialogService::current().question(QString::fromUtf8(kRemoveEdgesQuestion)) != Answer::Yes)
        return;
    fromWidgets();
    removeEdges(m_in);
    toWidgets();
    showEdgePictures();
}

// ---------------------------------------------------------------- keyboard

QWidget* PartCard::routeInput(QObject* watched) const
{
    // Only inputs on the keyboard route carry an nbCol property; any other object gives nullptr
    // and keeps its normal key handling.
    const QVariant key = watched->property("nbCol");
    if (!key.isValid())
        return nullptr;
    return m_routeInputs.value(key.toInt());
}

bool PartCard::navigate(QWidget* input, bool up)
{
    const int nbCol = input->property("nbCol").toInt();
    const auto step = m_route.constFind(nbCol);
    // An nbCol missing from the route, or a step with no neighbour (0), gives target 0.
    const int target = step == m_route.constEnd() ? 0 : (up ? step->prev : step->next);
    QWidget* next = target != 0 ? m_routeInputs.value(target) : nullptr;
    if (!next) {
        // The end of the route, or an input not in the route, sends the focus to the save button.
        m_saveButton->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Inputs of a disabled panel are not entered: the focus stays.
    if (!next->isEnabled())
        return true;
    next->setFocus(Qt::TabFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(next))
        e->selectAll();
    return true;
}

bool PartCard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();

    // Tab on the exit button wraps around to the drawing input.
    if (watched == m_exitButton && key == Qt::Key_Tab) {
        m_drawing->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (QWidget* input = routeInput(watched)) {
        // Only keys without Ctrl, Alt or Shift are taken over; Shift+Up and the like keep their
        // default handling.
        const bool plain = !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
        if (plain && (key == Qt::Key_Up || key == Qt::Key_Return || key == Qt::Key_Enter))
            return navigate(input, key == Qt::Key_Up);
        // With dialog switch 3 on, Left and Right fill an edge thickness input with "0.4" or
        // "2.0", and set curvilinear to 1 on Right or 0 on Left.
        if (plain && (key == Qt::Key_Left || key == Qt::Key_Right) && dialogSwitchOn(m_settings.dialogDet, 3)) {
            const int nbCol = input->property("nbCol").toInt();
            switch (substitutionFor(m_route.value(nbCol).fieldName)) {
            case Substitution::EdgeThickness:
                if (auto* e = qobject_cast<QLineEdit*>(input)) {
                    e->setText(key == Qt::Key_Left ? QStringLiteral("0.4") : QStringLiteral("2.0"));
                    return true;
                }
                break;
            case Substitution::Curvilinear:
                m_curvilinear->setCurrentIndex(key == Qt::Key_Right ? 1 : 0);
                return true;
            case Substitution::None:
                break;
            }
        }
    }
    // The filter sees both the material combo and its line edit, so both are checked.
    if ((watched == m_material || watched == m_material->lineEdit()) && dialogSwitchOn(m_settings.dialogDet, 2)) {
        // The material comes from the kinds directory only: a key opens it.
        switch (key) {
        // Navigation keys and lone modifier keys pass through; any other key opens the kinds
        // directory, and the key is not typed.
        case Qt::Key_Up:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            break;
        default:
            chooseMaterialKind();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace sarnelo
