/*
 * Maintains the manual pages of the MANUAL table, ordered by KONUNO. The record page has a text
 * tab bound to METIN and a picture tab bound to RESIM. Pictures are stored as BMP bytes by
 * PictureBytes and read back by PictureOf. TFManualImage shows RESIM scaled to fit its box and
 * reports key releases. The form uses those key releases for Delete, and uses the reassigned row
 * button to paste from the clipboard.
 */
#include "callforms/fmanual.h"

#include "callforms/recordeditors.h"
#include "data/base/ddset.h"
#include "data/services/fsdm.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/vcl/component.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace callforms {

// Encodes the image as BMP in memory. A null image cannot be saved, so it gives empty bytes.
QByteArray PictureBytes(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

QImage PictureOf(const QByteArray &bytes) {
  if (bytes.isEmpty())
    return {};
  // Tries the formats in order and returns the first that decodes. Bytes that none of them decode
  // give a null image.
  for (const char *format : {"BMP", "PNG", "JPEG"}) {
    QImage image = QImage::fromData(bytes, format);
    if (!image.isNull())
      return image;
  }
  return {};
}

// ---- the picture box ------------------------------------------------------------

TFManualImage::TFManualImage(QWidget *parent)
    : QLabel(parent), binding_(new grid::TcxDataBinding(this)) {
  // Strong focus lets the box take keyboard focus, so Delete reaches keyReleaseEvent.
  setFocusPolicy(Qt::StrongFocus);
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::StyledPanel);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  binding_->show = [this](db::Field *f) {
    // A missing field or a null value shows no picture.
    picture_ = f && !f->isNull() ? PictureOf(f->value().toByteArray()) : QImage();
    showPicture();
  };
}

// Only shrinks pictures, keeping their proportions, and never enlarges them. An 800×600 picture in
// a 400×400 box becomes 400×300. A 200×100 picture is shown as it is.
void TFManualImage::showPicture() {
  if (picture_.isNull()) {
    setPixmap(QPixmap());
    return;
  }
  const QSize room = contentsRect().size();
  QPixmap pixmap = QPixmap::fromImage(picture_);
  if (pixmap.width() > room.width() || pixmap.height() > room.height())
    pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  setPixmap(pixmap);
}

void TFManualImage::keyReleaseEvent(QKeyEvent *event) {
  // Emits keyUp before the base handling, so the form sees every key release.
  emit keyUp(event);
  QLabel::keyReleaseEvent(event);
}

void TFManualImage::resizeEvent(QResizeEvent *event) {
  QLabel::resizeEvent(event);
  // Fits the picture again to the new size.
  showPicture();
}

// ---- the form ---------------------------------------------------------------------

TFManual::TFManual(QWidget *parent) : stdforms::TFStdAdo(parent) {
  setObjectName(QStringLiteral("FManual"));
  setWindowTitle(QStringLiteral("Manual"));
  core()->Panel1->setText(windowTitle()); // until the design file gives the title
  tDBG->setConnection(FSDM ? FSDM->DB : nullptr);
  tDBG->setETableName(QStringLiteral("MANUAL"));
  tDBG->setEOrder(QStringLiteral("KONUNO"));
  buildRecordPage();
}

void TFManual::buildRecordPage() {
  stdforms::ClassicCore *c = core();
  QWidget *page = c->Panel3;
  // RecordEditors here is a local helper that creates editors for dsDBG on the page.
  RecordEditors heading(page, dsDBG, 10, 10, 60, 120);
  heading.add("KONUNO", QStringLiteral("Index"));
  heading.add("SAYFANO", QStringLiteral("Sayfa"));
  RecordEditors subject(page, dsDBG, 210, 10, 50, 470);
  subject.add("KONU", QStringLiteral("Konu"));

  PCManual = new QTabWidget(page);
  PCManual->setObjectName(QStringLiteral("PCManual"));
  PCManual->setGeometry(10, 64, 720, 326);
  auto *textPage = new QWidget(PCManual);
  textPage->setObjectName(QStringLiteral("TSMetin"));
  DBMetin = new QPlainTextEdit(textPage);
  DBMetin->setObjectName(QStringLiteral("DBMetin"));
  (new QVBoxLayout(textPage))->addWidget(DBMetin);
  auto *metin = new grid::TcxDataBinding(DBMetin);
  // Signals are blocked while the text is loaded. Otherwise textChanged would write the shown
  // value straight back into the field.
  metin->show = [this](db::Field *f) {
    const QSignalBlocker block(DBMetin);
    DBMetin->setPlainText(f ? f->asString() : QString());
  };
  metin->setDataSource(dsDBG);
  metin->setDataField(QStringLiteral("METIN"));
  // Every change the user makes in the text writes the whole text back into METIN.
  connect(DBMetin, &QPlainTextEdit::textChanged, metin,
          [this, metin] { metin->write(DBMetin->toPlainText()); });
  PCManual->addTab(textPage, QStringLiteral("Metin"));

  auto *picturePage = new QWidget(PCManual);
  picturePage->setObjectName(QStringLiteral("TSResim"));
  DBImage1 = new TFManualImage(picturePage);
  DBImage1->setObjectName(QStringLiteral("DBImage1"));
  (new QVBoxLayout(picturePage))->addWidget(DBImage1);
  DBImage1->dataBinding()->setDataSource(dsDBG);
  DBImage1->dataBinding()->setDataField(QStringLiteral("RESIM"));
  connect(DBImage1, &TFManualImage::keyUp, this,
          [this](QKeyEvent *event) { vcl::guarded([&] { DBImage1KeyUp(event); }); });
  PCManual->addTab(picturePage, QStringLiteral("Resim"));

  // The record page's row button pastes the picture here.
  if (c->BitBtn22) {
    c->BitBtn22->setText(QStringLiteral("Hafızadan Al"));
    // Removes every existing receiver of the button's click, so that it only pastes the picture.
    disconnect(c->BitBtn22, &QPushButton::clicked, nullptr, nullptr);
    connect(c->BitBtn22, &QPushButton::clicked, this, vcl::guard([this] { SatirSil(); }));
  }
}

db::Field *TFManual::pictureField() const {
  // Returns null while the dataset is closed. Both picture actions then do nothing.
  return tDBG->active() ? tDBG->findField(QStringLiteral("RESIM")) : nullptr;
}

void TFManual::SatirSil() {
  db::Field *field = pictureField();
  // With no records in browse state there is nothing to paste into. An insert or edit in progress
  // is still accepted.
  if (!field || (tDBG->isEmpty() && tDBG->state() == db::DatasetState::Browse))
    return;
  // Editing starts before the clipboard is read, so an empty clipboard still leaves the record in
  // edit state.
  if (tDBG->state() == db::DatasetState::Browse)
    tDBG->edit();
  const QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull())
    return;
  field->setValue(PictureBytes(image));
}

void TFManual::DBImage1KeyUp(QKeyEvent *event) {
  // Only the Delete key clears the picture; every other key release is ignored.
  if (event->key() != Qt::Key_Delete)
    return;
  db::Field *field = pictureField();
  if (!field || (tDBG->isEmpty() && tDBG->state() == db::DatasetState::Browse))
    return;
  if (tDBG->state() == db::DatasetState::Browse)
    tDBG->edit();
  field->clear();
}

} // namespace callforms
