// Blocks of parts in the block field: making, changing, fitting, finishing
// and deleting a block. The field is the RZLST row NUM -999; its size is the
// block's size with the edge trim on every side.

#include "EditorSession.h"

#include "EditorColumns.h"
#include "common/DialogService.h"

#include <algorithm>

namespace sarnelo::editor {

namespace {
// rebuildStrips keys strips by panel in NUMPN, so this keeps only panels 1 and 2 and drops the
// field's strips whenever a block is opened or finished.
void clearFieldStrips(const Database& db)
{
    db.exec(QStringLiteral("delete from RPRA where NUMPN not in (1, 2)"));
}
} // namespace

// Starting from a default BlockState forgets the editing flags, number and keys. Only the shown
// flag and a kerf taken from m_lrez survive, and rows already on the field stay.
void Session::showBlockField(bool shown)
{
    const double kerf = m_lrez;
    m_block = BlockState{};
    m_block.fieldShown = shown;
    m_block.kerf = kerf;
}

// The kerf is kept within 0 to 50 mm and returned as stored: 75 gives 50, and -3 gives 0.
double Session::setBlockKerf(double kerf)
{
    m_block.kerf = std::clamp(kerf, 0.0, 50.0);
    return m_block.kerf;
}

// The field's remnants are recomputed with the block's own kerf, not the section's m_lrez.
void Session::setFieldSize(double g1, double g2)
{
    m_db.exec(QStringLiteral("update RZLST set G1 = ?, G2 = ? where NUM = ?"), {g1, g2, kBlockField});
    recomputeRemnants(kBlockField, m_block.kerf);
}

int Session::memberCount(qint64 blockKey) const
{
    return m_db.scalar(QStringLiteral("select count(*) from RZBDET where NBZDET = ?"), {blockKey}).toInt();
}

// This is refused while editing or while a block lies in the field. The field takes the size of
// panel 1's sheet, and the number is one past the count of blocks with NBBL above 0, so three such
// blocks give 4.
bool Session::createBlock(int panel1Sheet)
{
    if (m_block.editing || blockInField())
        return false;
    const std::optional<Sheet> s = sheet(panel1Sheet);
    if (!s)
        return false;
    edit([&] {
        clearFieldStrips(m_db);
        const int blocks =
            m_db.scalar(QStringLiteral("select count(*) from RZDET where CHBL = 1 and NBBL > 0")).toInt();
        m_block.fieldShown = true;
        m_block.editing = true;
        m_block.isNew = true;
        m_block.number = blocks + 1;
        m_block.finishedKey = 0;
        setFieldSize(s->g1, s->g2);
    });
    return true;
}

// The field becomes the block plus a trim on each side, so a 600 x 400 block with trim 10 gives
// 620 x 420. The size is written directly, not through setFieldSize, so no remnants are computed
// here.
bool Session::putBlockIntoField(qint64 key)
{
    const std::optional<Piece> p = piece(key);
    if (!p || !p->block || m_block.editing || blockInField())
        return false;
    edit([&] {
        // The block lies in the field at its inner corner.
        m_db.exec(QStringLiteral("update RZDET set NUMLST = ?, XDET = ?, YDET = ? where NBZDET = ?"),
                  {kBlockField, m_lkr, m_lkr, key});
        m_db.exec(QStringLiteral("update RZLST set G1 = ?, G2 = ? where NUM = ?"),
                  {p->w + 2 * m_lkr, p->h + 2 * m_lkr, kBlockField});
        m_block.finishedKey = key;
    });
    return true;
}

// Members are stored relative to the block's inner corner, so each is shifted by the trim when
// laid loose as a plain part (CHBL false); finishBlock subtracts the same trim. The member rows
// are then deleted.
void Session::moveMembersToField(qint64 blockKey)
{
    RecordSet members =
        m_db.select(QStringLiteral("select * from RZBDET where NBZDET = ? order by NBZBDET"), {blockKey});
    RecordSet z = m_db.select(QStringLiteral("select * from RZDET where 0"));
    for (members.first(); !members.eof(); members.next()) {
        z.append();
        copyColumns(members, z, partColumns());
        z.set("NUMD", members.d("NUMD"));
        z.set("NBVDET", members.i64("NBVDET"));
        z.set("NUMLST", kBlockField);
        z.set("XDET", members.d("XDET") + m_lkr);
        z.set("YDET", members.d("YDET") + m_lkr);
        z.set("CHBL", false);
        z.post();
    }
    m_db.exec(QStringLiteral("delete from RZBDET where NBZDET = ?"), {blockKey});
}

bool Session::changeBlock()
{
    const std::optional<Piece> b = blockInField();
    if (!b || m_block.editing)
        return false;
    edit([&] {
        clearFieldStrips(m_db);
        RecordSet rs = m_db.select(QStringLiteral("select * from RZDET where NBZDET = ?"), {b->key});
        m_block.editing = true;
        m_block.isNew = false;
        m_block.changingKey = b->key;
        m_block.changingNbvdet = rs.i64("NBVDET");
        m_block.number = b->nbbl;
        m_block.finishedKey = 0;
        // The block row waits on the hidden sheet while its members lie loose, and finishBlock
        // brings it back under the same key.
        m_db.exec(QStringLiteral("update RZDET set NUMLST = ? where NBZDET = ?"), {kHiddenBlock, b->key});
        moveMembersToField(b->key);
        setFieldSize(b->w + 2 * m_lkr, b->h + 2 * m_lkr);
    });
    return true;
}

// Loose parts start at the trim, so the furthest edge plus one trim leaves a trim on the far side
// too: parts reaching x 510 with trim 10 give width 520. With no loose part the maxima are null,
// and nothing changes.
bool Session::fitField()
{
    if (!m_block.editing)
        return false;
    const QVariant w = m_db.scalar(
        QStringLiteral("select max(XDET + G1DET) from RZDET where NUMLST = ? and CHBL = 0 and NBDET <> 0"),
        {kBlockField});
    const QVariant h = m_db.scalar(
        QStringLiteral("select max(YDET + G2DET) from RZDET where NUMLST = ? and CHBL = 0 and NBDET <> 0"),
        {kBlockField});
    if (w.isNull() || h.isNull())
        return false;
    edit([&] { setFieldSize(w.toDouble() + m_lkr, h.toDouble() + m_lkr); });
    return true;
}

// A new block needs a loose part, but a changed block may be finished empty. The inner size is the
// field less two trims, so a 620 x 420 field with trim 10 gives 600 x 400.
bool Session::finishBlock()
{
    if (!m_block.editing)
        return false;
    const std::optional<Sheet> field = sheet(kBlockField);
    if (!field)
        return false;
    const int members =
        m_db.scalar(QStringLiteral("select count(*) from RZDET where NUMLST = ? and CHBL = 0 and NBDET <> 0"),
                    {kBlockField})
            .toInt();
    if (members == 0 && m_block.isNew)
        return false;   // an empty block would be a piece of nothing
    edit([&] {
        qint64 key = 0;
        qint64 nbvdet = 0;
        const double innerW = field->g1 - 2 * m_lkr, innerH = field->g2 - 2 * m_lkr;
        if (!m_block.isNew) {
            key = m_block.changingKey;
            nbvdet = m_block.changingNbvdet;
            m_db.exec(QStringLiteral("update RZDET set NUMLST = ? where NBZDET = ?"), {kBlockField, key});
        } else {
            // The block belongs to the order of its first member.
            const QString order = m_db.scalar(QStringLiteral("select NZ from RZDET where NUMLST = ? and CHBL = 0 and "
                                                             "NBDET > 0 order by NBZDET limit 1"),
                                              {kBlockField})
                                      .toString();
            RecordSet rs = m_db.select(QStringLiteral("select * from RZDET where 0"));
            rs.append();
            rs.set("NUMLST", kBlockField);
            // Not a part of any order: a key of 1 would make archiving the
            // variant count the block as order part number 1.
            rs.set("NBDET", -1);
            rs.set("CHBL", true);
            rs.set("PRIM", QStringLiteral("Новый Блок"));
            rs.set("NBBL", m_block.number);
            rs.set("NZ", order.isEmpty() ? QStringLiteral("Склад") : order);
            rs.set("NP", m_block.number);
            rs.set("NUMD", m_db.scalar(QStringLiteral("select count(*) from RZDET")).toInt());
            rs.set("UTK", QStringLiteral("0000000"));
            rs.post();
            key = rs.i64("NBZDET");
        }
        // Both branches give the block row the inner size at the inner corner, so a changed block
        // takes the field's current size.
        m_db.exec(QStringLiteral("update RZDET set G1DET = ?, G2DET = ?, XDET = ?, YDET = ? where NBZDET = ?"),
                  {innerW, innerH, m_lkr, m_lkr, key});

        RecordSet parts = m_db.select(
            QStringLiteral("select * from RZDET where NUMLST = ? and CHBL = 0 and NBDET <> 0 order by NBZDET"),
            {kBlockField});
        RecordSet zb = m_db.select(QStringLiteral("select * from RZBDET where 0"));
        // Each loose part becomes a member relative to the inner corner, with the inner size as
        // its sheet size and NBZDET linking it to the block. A new block gives NBVDET 0.
        for (parts.first(); !parts.eof(); parts.next()) {
            zb.append();
            copyColumns(parts, zb, partColumns());
            zb.set("NUMD", parts.d("NUMD"));
            zb.set("XDET", parts.d("XDET") - m_lkr);
            zb.set("YDET", parts.d("YDET") - m_lkr);
            zb.set("NUMPP", 0);
            zb.set("NUMLST", 3);
            zb.set("G1LST", innerW);
            zb.set("G2LST", innerH);
            zb.set("G3LST", m_g3);
            zb.set("CNT", 1);
            zb.set("NBVDET", nbvdet);
            zb.set("NBZDET", key);
            zb.post();
        }
        // This also drops the field's remnants (NBDET 0). The block row stays because its CHBL is
        // set.
        m_db.exec(QStringLiteral("delete from RZDET where NUMLST = ? and CHBL = 0"), {kBlockField});
        clearFieldStrips(m_db);
        m_block.editing = false;
        m_block.isNew = false;
        m_block.changingKey = 0;
        m_block.finishedKey = key;
    });
    return true;
}

// This is refused while editing or with no block in the field. Any answer but Yes to the first
// question changes nothing, and the second question is asked only when members exist.
bool Session::deleteBlock()
{
    if (m_block.editing)
        return false;
    const std::optional<Piece> b = blockInField();
    if (!b)
        return false;
    DialogService& d = DialogService::current();
    if (d.question(QStringLiteral("Вы действительно хотите удалить блок?")) != Answer::Yes)
        return false;
    const bool withMembers = memberCount(b->key) > 0;
    const bool moveOut =
        withMembers &&
        d.question(QStringLiteral("Этот блок содержит детали. Переместить их в неразмещенные?")) == Answer::Yes;
    edit([&] {
        // The members are laid loose, and then every loose non-remnant part of the field is sent
        // to the unplaced list.
        if (moveOut) {
            moveMembersToField(b->key);
            m_db.exec(QStringLiteral("update RZDET set NUMLST = -1 where NUMLST = ? and CHBL = 0 and NBDET <> 0"),
                      {kBlockField});
        } else {
            // Members nobody can reach any more are not kept.
            m_db.exec(QStringLiteral("delete from RZBDET where NBZDET = ?"), {b->key});
        }
        // In either case the block row and the field's remnants are removed.
        m_db.exec(QStringLiteral("delete from RZDET where NBZDET = ?"), {b->key});
        m_db.exec(QStringLiteral("delete from RZDET where NUMLST = ? and NBDET = 0"), {kBlockField});
        m_block.finishedKey = 0;
    });
    return true;
}

} // namespace sarnelo::editor
