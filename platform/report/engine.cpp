/*
 * Turns a design into a prepared report one page at a time. compilePage builds a CBand for each
 * band, binds data bands to their datasets, compiles memo texts, highlight and group conditions,
 * and links headers, footers, groups and details to their data band. runPage then walks the master
 * data bands, printing rows, groups and nested details, and starts new pages when a band does not
 * fit. Totals come from the NameResolver callback while compiling: the band being compiled resets
 * them after it is placed, and the data band they name adds each of its rows.
 */
#include "platform/report/engine.h"

#include "platform/db/dataset.h"
#include "platform/report/expression.h"
#include "platform/vcl/textorder.h"

#include <QDateTime>

#include <deque>
#include <memory>

namespace report {

namespace {

// Maps the object's horizontal and vertical alignment and its word wrap onto Qt text flags for
// drawing the memo.
int alignFlags(const ReportObject &o) {
  int f = 0;
  switch (o.hAlign) {
  case HAlign::Left:
    f |= Qt::AlignLeft;
    break;
  case HAlign::Center:
    f |= Qt::AlignHCenter;
    break;
  case HAlign::Right:
    f |= Qt::AlignRight;
    break;
  }
  switch (o.vAlign) {
  case VAlign::Top:
    f |= Qt::AlignTop;
    break;
  case VAlign::Center:
    f |= Qt::AlignVCenter;
    break;
  case VAlign::Bottom:
    f |= Qt::AlignBottom;
    break;
  }
  if (o.wordWrap)
    f |= Qt::TextWordWrap;
  return f;
}

QFont qfont(const FontSpec &s) {
  QFont f(s.family);
  f.setPointSizeF(s.size);
  f.setBold(s.bold);
  f.setItalic(s.italic);
  f.setUnderline(s.underline);
  return f;
}

// An object ready to place: its text compiled, its look resolved.
struct CObject {
  // Points into design_, so the design must outlive the engine; text, highlight, font, color and
  // flags are only set for memos.
  const ReportObject *obj = nullptr;
  std::unique_ptr<MemoText> text;
  NodePtr highlight;
  // Index into out_.fonts, shared by every item that uses the same FontSpec; -1 for objects other
  // than memos.
  int font = -1;
  QColor color, fill;
  FrameSpec frame;
  int flags = 0;
};

struct CBand {
  // All band pointers here point into bands_, which owns every CBand of the current page; link()
  // fills them.
  const Band *band = nullptr;
  std::vector<CObject> objects;
  std::vector<Aggregate *> resets; // totals shown in this band
  // Data bands.
  DatasetBinding binding;
  CBand *header = nullptr;
  CBand *footer = nullptr;
  std::vector<CBand *> groupHeaders, groupFooters, details;
  std::vector<Aggregate *> feeds; // totals over this band's rows
  // Group headers.
  NodePtr condition;
};

// Puts a dataset back where the caller had it, whatever happens.
class CursorGuard {
public:
  // Remembers the record number and disables controls until destruction, so a nested run leaves
  // the caller's cursor as it found it.
  explicit CursorGuard(db::Dataset *ds) : ds_(ds), recNo_(ds->recNo()) { ds_->disableControls(); }
  ~CursorGuard() {
    try {
      // The old position is restored only if the dataset is still open and still has that many
      // records; exceptions are swallowed because this runs in a destructor, where throwing during
      // unwinding would terminate.
      if (recNo_ > 0 && ds_->active() && recNo_ <= ds_->recordCount())
        ds_->setRecNo(recNo_);
    } catch (...) {
    }
    ds_->enableControls();
  }
  CursorGuard(const CursorGuard &) = delete;
  CursorGuard &operator=(const CursorGuard &) = delete;

private:
  db::Dataset *ds_;
  int recNo_;
};

class Engine : public NameResolver {
public:
  Engine(const Design &design, const QHash<QString, DatasetBinding> &datasets,
         const QHash<QString, QString> &variables)
      : design_(design), datasets_(datasets), variables_(variables) {}

  PreparedReport run() {
    // Date and time are fixed once, with time cut to whole seconds, so every page of the run shows
    // the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    state_.date = now.date();
    state_.time = QTime(now.time().hour(), now.time().minute(), now.time().second());
    for (const Page &page : design_.pages) {
      compilePage(page);
      runPage(page);
    }
    return std::move(out_);
  }

  // NameResolver.
  db::Dataset *dataset(const QString &name) override {
    // Keys are upper-cased names, so the lookup is case-insensitive; a dataset named in an
    // expression is opened here if its binding allows it.
    const auto it = datasets_.constFind(name.toUpper());
    if (it == datasets_.cend() || !it->dataset)
      return nullptr;
    openOnDemand(*it);
    return it->dataset;
  }
  bool variable(const QString &name, QString &value) override {
    const auto it = variables_.constFind(name.toUpper());
    if (it == variables_.cend())
      return false;
    value = *it;
    return true;
  }
  Aggregate *aggregate(const QString &dataBand) override {
    // Returns null unless the name is a data band of the current page.
    const Band *b = page_ ? page_->findBand(dataBand) : nullptr;
    if (!b || !isDataBand(b->kind))
      return nullptr;
    // A deque keeps earlier Aggregate addresses valid as more are appended, since MemoText and the
    // bands hold these pointers.
    aggregates_.push_back(Aggregate{b->name, nullptr, 0});
    Aggregate *agg = &aggregates_.back();
    if (compiling_)
      compiling_->resets.push_back(agg);
    return agg;
  }

private:
  static void openOnDemand(const DatasetBinding &b) {
    if (b.dataset && !b.dataset->active() && b.opensOnDemand)
      b.dataset->open();
  }

  // ---- compiling ----

  int fontIndex(const FontSpec &spec) {
    // Linear search; fontSpecs_ and out_.fonts grow together, so an index into one is an index
    // into the other.
    for (size_t i = 0; i < fontSpecs_.size(); ++i)
      if (fontSpecs_[i] == spec)
        return static_cast<int>(i);
    fontSpecs_.push_back(spec);
    out_.fonts.push_back(qfont(spec));
    return static_cast<int>(fontSpecs_.size() - 1);
  }

  CObject compileObject(const ReportObject &o) {
    CObject c;
    c.obj = &o;
    c.frame = o.frame;
    // Lines and pictures keep only their own frame; style, font and text apply to memos.
    if (o.kind != ObjectKind::Memo)
      return c;
    FontSpec font = o.font;
    c.fill = o.fill;
    // A style replaces the object's font entirely, but its fill and frame only replace the
    // object's when the style sets them.
    if (const Style *s = design_.findStyle(o.style)) {
      font = s->font;
      if (s->fill.isValid())
        c.fill = s->fill;
      if (s->frame.lines)
        c.frame = s->frame;
    }
    c.font = fontIndex(font);
    c.color = font.color;
    c.flags = alignFlags(o);
    try {
      c.text = std::make_unique<MemoText>(o.text, o.expressions, *this);
      if (!o.highlightCondition.trimmed().isEmpty())
        c.highlight = compileExpression(o.highlightCondition, *this);
    } catch (const ReportError &e) {
      // Prefixes compile errors with the object's name so the message points at the object.
      throw ReportError(QStringLiteral("%1: %2").arg(o.name, e.message()));
    }
    return c;
  }

  CBand *findCompiled(const QString &name) {
    for (auto &b : bands_)
      if (b->band->name.compare(name, Qt::CaseInsensitive) == 0)
        return b.get();
    return nullptr;
  }

  // Throws when the band's dataBand names no band on this page or names one that is not a data
  // band; what names the band kind in the message.
  CBand *dataBandOf(const CBand &b, const QString &what) {
    CBand *d = findCompiled(b.band->dataBand);
    if (!d || !isDataBand(d->band->kind))
      throw ReportError(QStringLiteral("%1: %2 bir veri bandı değil: '%3'")
                            .arg(b.band->name, what, b.band->dataBand));
    return d;
  }

  void compilePage(const Page &page) {
    page_ = &page;
    // All compile state is per page, because bands and aggregates only resolve within one page.
    bands_.clear();
    aggregates_.clear();
    title_ = pageHeader_ = pageFooter_ = nullptr;
    masters_.clear();
    // Datasets first, so that fields are known while compiling.
    for (const Band &b : page.bands) {
      auto cb = std::make_unique<CBand>();
      cb->band = &b;
      if (isDataBand(b.kind)) {
        const auto it = datasets_.constFind(b.dataset.toUpper());
        if (it == datasets_.cend() || !it->dataset)
          throw ReportError(
              QStringLiteral("%1: bilinmeyen veri kümesi: %2").arg(b.name, b.dataset));
        cb->binding = *it;
        openOnDemand(cb->binding);
      }
      bands_.push_back(std::move(cb));
    }
    for (auto &cb : bands_) {
      // Lets aggregate() register each total on the band whose objects show it.
      compiling_ = cb.get();
      for (const ReportObject &o : cb->band->objects)
        cb->objects.push_back(compileObject(o));
      if (cb->band->kind == BandKind::GroupHeader) {
        try {
          cb->condition = compileExpression(cb->band->condition, *this);
        } catch (const ReportError &e) {
          throw ReportError(QStringLiteral("%1: %2").arg(cb->band->name, e.message()));
        }
      }
      compiling_ = nullptr;
    }
    link();
    // Feeds are linked only after every band is compiled, since a total may name a data band
    // further down the page.
    for (Aggregate &agg : aggregates_)
      if (CBand *d = findCompiled(agg.dataBand))
        d->feeds.push_back(&agg);
  }

  void link() {
    CBand *lastData = nullptr;
    for (auto &p : bands_) {
      CBand &b = *p;
      switch (b.band->kind) {
      case BandKind::ReportTitle:
        title_ = &b;
        break;
      case BandKind::PageHeader:
        pageHeader_ = &b;
        break;
      case BandKind::PageFooter:
        pageFooter_ = &b;
        break;
      case BandKind::MasterData:
        masters_.push_back(&b);
        break;
      case BandKind::DetailData: {
        // A detail without a named master uses the nearest data band before it in page order;
        // naming itself is rejected.
        CBand *master = b.band->master.isEmpty() ? lastData : findCompiled(b.band->master);
        if (!master || !isDataBand(master->band->kind) || master == &b)
          throw ReportError(QStringLiteral("%1: ana veri bandı yok").arg(b.band->name));
        master->details.push_back(&b);
        break;
      }
      case BandKind::Header:
        dataBandOf(b, QStringLiteral("başlık"))->header = &b;
        break;
      case BandKind::Footer:
        dataBandOf(b, QStringLiteral("alt bilgi"))->footer = &b;
        break;
      case BandKind::GroupHeader:
        dataBandOf(b, QStringLiteral("grup başlığı"))->groupHeaders.push_back(&b);
        break;
      case BandKind::GroupFooter:
        dataBandOf(b, QStringLiteral("grup altı"))->groupFooters.push_back(&b);
        break;
      }
      // Updated after the switch, so an implicit master is always an earlier band.
      if (isDataBand(b.band->kind))
        lastData = &b;
    }
  }

  // ---- running ----

  void runPage(const Page &page) {
    content_ = page.contentRectPx();
    // Room for the page footer is kept at the bottom; both values are relative to the content
    // area's top.
    bottom_ = content_.height() - (pageFooter_ ? pageFooter_->band->height : 0);
    headers_.clear();
    beginPage(page, true);
    for (CBand *m : masters_)
      runDataBand(*m);
    endPage();
  }

  void beginPage(const Page &page, bool first) {
    PreparedPage p;
    p.paperPx = page.paperSizePx();
    p.landscape = page.landscape;
    out_.pages.push_back(std::move(p));
    // Page numbers start at 1 and count across all design pages.
    state_.page = static_cast<int>(out_.pages.size());
    y_ = 0;
    if (first && title_)
      place(*title_);
    if (pageHeader_)
      place(*pageHeader_);
    for (CBand *h : headers_)
      if (h->band->reprintOnNewPage)
        place(*h);
    // Marks where the first band may go on this page; print() uses it to tell a page that has
    // taken no band yet.
    freshTop_ = y_;
  }

  void endPage() {
    if (pageFooter_) {
      y_ = bottom_;
      place(*pageFooter_);
    }
  }

  // Places a band below the last, on a new page when it does not fit.
  void print(CBand &b) {
    // A band that does not fit even on a fresh page is placed anyway and runs past the bottom,
    // instead of opening pages without end; e.g. bottom_ 500, freshTop_ 40, band height 600 places
    // it at 40.
    if (y_ + b.band->height > bottom_ && y_ > freshTop_) {
      endPage();
      beginPage(*page_, false);
    }
    place(b);
  }

  void place(CBand &b) {
    PreparedPage &pg = out_.pages.back();
    const QPointF origin(content_.left(), content_.top() + y_);
    for (const CObject &c : b.objects) {
      PreparedItem item;
      item.kind = c.obj->kind;
      item.objectName = c.obj->name;
      // Object geometry is relative to its band, so it is moved to the content's left and to the
      // current y_.
      item.rect = c.obj->geometry.translated(origin);
      item.frame = c.frame;
      if (c.obj->kind == ObjectKind::Memo) {
        item.text = c.text->evaluate(state_, c.obj->displayFormat);
        item.font = c.font;
        item.flags = c.flags;
        item.color = c.color;
        item.fill = c.fill;
        if (c.highlight && isTrue(c.highlight->eval(state_))) {
          if (c.obj->highlightFill.isValid())
            item.fill = c.obj->highlightFill;
          if (c.obj->highlightFontColor.isValid())
            item.color = c.obj->highlightFontColor;
        }
      } else if (c.obj->kind == ObjectKind::Picture) {
        item.picture = c.obj->picture;
        item.keepAspect = c.obj->keepAspect;
      }
      pg.items.push_back(std::move(item));
    }
    y_ += b.band->height;
    // Totals shown in this band are reset only after its text has been evaluated, so each shows
    // the sum since it was last printed.
    for (Aggregate *agg : b.resets)
      agg->reset();
  }

  void runDataBand(CBand &b) {
    db::Dataset *ds = b.binding.dataset;
    if (!ds)
      return;
    openOnDemand(b.binding);
    if (!ds->active())
      return; // frDB is never opened: a closed one has no rows
    // A detail's dataset is first aligned with the current master row.
    if (b.band->kind == BandKind::DetailData)
      ds->syncToMaster();
    if (ds->isEmpty())
      return;
    CursorGuard guard(ds);
    ds->first();
    if (b.header) {
      print(*b.header);
      // Kept while the band runs so page breaks can reprint the header when its band asks for it.
      headers_.push_back(b.header);
    }
    const size_t groups = b.groupHeaders.size();
    std::vector<QVariant> groupValues(groups);
    bool groupsOpen = false;
    int line = 0;
    while (!ds->eof()) {
      state_.line = ++line;
      if (groups) {
        // Finds the outermost group whose value changed; that group and every inner one are closed
        // and reopened. E.g. groups region and city, same region but new city: changed is 1, so
        // only the city footer and header are printed.
        size_t changed = groups;
        for (size_t g = 0; g < groups; ++g) {
          const QVariant v = b.groupHeaders[g]->condition->eval(state_);
          // On the first row no group is open yet, so changed becomes 0 and every group header is
          // printed.
          if (!groupsOpen || vcl::compareCellValues(v, groupValues[g]) != 0) {
            changed = g;
            break;
          }
        }
        if (changed < groups) {
          if (groupsOpen) {
            // Group footers show the last row of their group.
            ds->prior();
            closeGroups(b, changed);
            ds->next();
          }
          for (size_t g = changed; g < groups; ++g) {
            groupValues[g] = b.groupHeaders[g]->condition->eval(state_);
            print(*b.groupHeaders[g]);
          }
          groupsOpen = true;
        }
      }
      print(b);
      // Rows are added after the row is placed, so a total in a footer includes every row of its
      // group.
      for (Aggregate *agg : b.feeds)
        agg->add(state_);
      for (CBand *d : b.details) {
        runDataBand(*d);
        // A nested detail run changes the line number; it is set back for the rest of this row.
        state_.line = line;
      }
      ds->next();
    }
    if (groupsOpen)
      closeGroups(b, 0);
    // Removed before the footer prints, so a page break there does not reprint a header whose band
    // has finished.
    if (b.header)
      std::erase(headers_, b.header);
    if (b.footer)
      print(*b.footer);
  }

  // Prints the group footers from the innermost group out to group from.
  void closeGroups(CBand &b, size_t from) {
    // Footers are matched to headers by index, innermost first; a group without a footer prints
    // nothing.
    for (size_t g = b.groupHeaders.size(); g-- > from;)
      if (g < b.groupFooters.size())
        print(*b.groupFooters[g]);
  }

  const Design &design_;
  const QHash<QString, DatasetBinding> &datasets_;
  const QHash<QString, QString> &variables_;
  PreparedReport out_;
  std::vector<FontSpec> fontSpecs_;
  RunState state_;

  const Page *page_ = nullptr;
  std::vector<std::unique_ptr<CBand>> bands_;
  std::deque<Aggregate> aggregates_;
  CBand *compiling_ = nullptr;
  CBand *title_ = nullptr, *pageHeader_ = nullptr, *pageFooter_ = nullptr;
  std::vector<CBand *> masters_;
  std::vector<CBand *> headers_; // headers of the data bands running now
  QRectF content_;
  double bottom_ = 0; // where the page footer's room starts
  double y_ = 0;      // from the top of the content area
  double freshTop_ = 0;
};

} // namespace

PreparedReport prepareDesign(const Design &design, const QHash<QString, DatasetBinding> &datasets,
                             const QHash<QString, QString> &variables) {
  return Engine(design, datasets, variables).run();
}

} // namespace report
