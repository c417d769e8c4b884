/*
 * Wires the data layer into the services beneath it. The prompt presenters and the service forms
 * are registered, and the designer's classes and the launcher's hooks are installed. Then five
 * hook objects each receive a function from this layer: demo database creation, sentence
 * translation, the per-translation confirm switch, the system password check and the instance port
 * lookup.
 */
#include "data/forms/presenters.h"

#include "data/base/databaseini.h"
#include "data/base/formscriptright.h"
#include "data/forms/confirmmsgform.h"
#include "data/forms/fdysec.h"
#include "data/forms/frsor.h"
#include "data/forms/fsifregir.h"
#include "data/forms/launcher.h"
#include "data/forms/translation.h"
#include "data/services/connectionsetup.h"
#include "data/services/korvanedesigner.h"
#include "data/services/passwords.h"
#include "data/services/schema.h"
#include "data/services/translate.h"
#include "platform/db/connectionstring.h"

namespace data {

void RegisterPresenters() {
  registerConfirmMsgPresenter();
  registerSifreGirPresenter();
  registerSecurityCodePresenter();
  registerDatabaseChoicePresenter();
  registerServiceForms();
  TKorvaneDesigner::RegisterDesignClasses();
  InstallLauncherHooks();
  DemoDatabaseMaker.set(CreateDemoDatabase);
  TranslationLookUp.set(TranslateSentence);
  TranslationConfirmSwitch.set(SetConfirmEachTranslation);
  DesignRightCheck.set(AskSystemPassword);
  db::InstancePortLookup.set(InstancePortSetting);
}

} // namespace data
