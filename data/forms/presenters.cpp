#include "data/forms/presenters.h"

#include "data/base/formscriptright.h"
#include "data/forms/confirmmsgform.h"
#include "data/forms/fdysec.h"
#include "data/forms/fsifred.h"
#include "data/forms/fsifregir.h"
#include "data/forms/launcher.h"
#include "data/forms/translation.h"
#include "data/services/connectionsetup.h"
#include "data/services/passwords.h"
#include "data/services/schema.h"
#include "data/services/session.h"
#include "data/services/translate.h"
#include "platform/vcl/modalresult.h"

#include <QPointer>

namespace data {

namespace {

bool showPasswordChangeForm(const QString &userCode) {
  QPointer<QWidget> ref;
  const FormClass dialog(QStringLiteral("TFSifreD"), [userCode](QWidget *parent) -> QWidget * {
    auto *form = new TFSifreD(parent);
    form->ForcedUser = userCode;
    return form;
  });
  return ShowFormChecked(dialog, ref, 0) == vcl::mrOk;
}

} // namespace

void RegisterPresenters() {
  registerConfirmMsgPresenter();
  registerSifreGirPresenter();
  registerDatabaseChoicePresenter();
  InstallLauncherHooks();
  setPasswordChangeForm(showPasswordChangeForm);
  setDemoDatabaseMaker(CreateDemoDatabase);
  setTranslator(TranslateSentence, SetConfirmEachTranslation);
  setDesignRightCheck(AskSystemPassword);
}

} // namespace data
