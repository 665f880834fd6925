#pragma once
// The dialog service of the windowed deliverables: modal message boxes with
// Russian buttons ("Да", "Нет", "Отмена", "OK").

#include "common/DialogService.h"

class QWidget;

namespace sarnelo {

class MessageBoxDialogService : public DialogService {
public:
    explicit MessageBoxDialogService(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    Answer question(const QString& text, const QString& caption, bool withCancel) override;
    void message(const QString& text, const QString& caption) override;
    void error(const QString& text, const QString& caption) override;

private:
    QWidget* m_parent;
};

} // namespace sarnelo
