#include "ui/Main.h"

#include <QKeySequence>
#include <QMenuBar>
#include <QToolBar>

#include <iterator>

#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "ui/Images.h"

namespace Main {

TMainForm* MainForm = nullptr;

// The action list in its design order: name, category, caption, short-cut, help context, hint,
// image, handler.
const TMainForm::TActionRow TMainForm::ActionTable[] = {
        {&TMainForm::StartCommunication, "StartCommunication", "", "Установить связь", "", 100, "Установить связь", -1, &TMainForm::StartCommunicationExecute},
        {&TMainForm::TesterPresent, "TesterPresent", "", "TesterPresent", "", 0, "", -1, &TMainForm::TesterPresentExecute},
        {&TMainForm::StopCommunication, "StopCommunication", "", "Завершить диагностику", "Ctrl+F2", 126, "Завершает сеанс диагностики", 11, &TMainForm::StopCommunicationExecute},
        {&TMainForm::ReadECUIdentification, "ReadECUIdentification", "", "Параметры контроллера", "F3", 102, "Параметры контроллера", 3, &TMainForm::ReadECUIdentificationExecute},
        {&TMainForm::ECUReset, "ECUReset", "", "Сброс контроллера", "Ctrl+Alt+R", 107, "Сброс контроллера", 6, &TMainForm::ECUResetExecute},
        {&TMainForm::clearDiagnosticInformation, "clearDiagnosticInformation", "", "Очистить коды", "Ctrl+F7", 104, "Очистить коды неисправностей", 1, &TMainForm::clearDiagnosticInformationExecute},
        {&TMainForm::readDTCByStatus, "readDTCByStatus", "", "Коды неисправностей", "F7", 103, "Коды неисправностей", 2, &TMainForm::readDTCByStatusExecute},
        {&TMainForm::GetDTCodes, "GetDTCodes", "", "GetDTCodes", "", 0, "", -1, &TMainForm::GetDTCodesExecute},
        {&TMainForm::ReadDataByLocalID, "ReadDataByLocalID", "", "ReadDataByLocalID", "", 0, "", -1, &TMainForm::ReadDataByLocalIDExecute},
        {&TMainForm::InquireEngineParams, "InquireEngineParams", "", "Параметры двигателя", "F9", 105, "Опрос параметров двигателя", 4, &TMainForm::InquireEngineParamsExecute},
        {&TMainForm::IdleRegTest, "IdleRegTest", "Tests", "Регулятор холостого хода", "Ctrl+I", 115, "Тест регулятора холостого хода", -1, &TMainForm::IdleRegTestExecute},
        {&TMainForm::IdleRegTestResult, "IdleRegTestResult", "Tests", "IdleRegTestResult", "", 0, "", -1, &TMainForm::IdleRegTestResultExecute},
        {&TMainForm::Injector1test, "Injector1test", "Tests", "Форсунка 1", "Ctrl+1", 109, "Выключить форсунку цилиндра №1", -1, &TMainForm::Injector1testExecute},
        {&TMainForm::Injector2test, "Injector2test", "Tests", "Форсунка 2", "Ctrl+2", 109, "Выключить форсунку цилиндра №2", -1, &TMainForm::Injector2testExecute},
        {&TMainForm::Injector3test, "Injector3test", "Tests", "Форсунка 3", "Ctrl+3", 109, "Выключить форсунку цилиндра №3", -1, &TMainForm::Injector3testExecute},
        {&TMainForm::Injector4test, "Injector4test", "Tests", "Форсунка 4", "Ctrl+4", 109, "Выключить форсунку цилиндра №4", -1, &TMainForm::Injector4testExecute},
        {&TMainForm::AdapterTest, "AdapterTest", "", "Проверка адаптера", "", 119, "Проверка адаптера", -1, &TMainForm::AdapterTestExecute},
        {&TMainForm::showAbout, "showAbout", "", "О программе ...", "", 0, "О программе", -1, &TMainForm::showAboutExecute},
        {&TMainForm::ShowOptions, "ShowOptions", "", "Настройка ...", "", 120, "Настройка программы", -1, &TMainForm::ShowOptionsExecute},
        {&TMainForm::ClearLearning, "ClearLearning", "", "Очистить рультаты самообучения..", "", 108, "Очистить параметры коррекции самообучением", -1, &TMainForm::ClearLearningExecute},
        {&TMainForm::Ignition14, "Ignition14", "Tests", "Катушка зажигания 1-4", "Alt+1", 113, "Тест катушки зажигания 1-4 цилидров", -1, &TMainForm::Ignition14Execute},
        {&TMainForm::Ignition23, "Ignition23", "Tests", "Катушка зажигания 2-3", "Alt+3", 113, "Тест катушки зажигания 2-3 цилидров", -1, &TMainForm::Ignition23Execute},
        {&TMainForm::BattaryVoltage, "BattaryVoltage", "ADC", "Напряжение бортовой сети", "", 0, "Напряжение бортовой сети", -1, &TMainForm::BattaryVoltageExecute},
        {&TMainForm::EngineTemperature, "EngineTemperature", "ADC", "Датчик температуры ОЖ", "", 0, "Датчик температуры ОЖ", -1, &TMainForm::EngineTemperatureExecute},
        {&TMainForm::AirMass, "AirMass", "ADC", "Датчик массового расхода воздуха", "", 0, "Датчик массового расхода воздуха", -1, &TMainForm::AirMassExecute},
        {&TMainForm::ThrottlePosition, "ThrottlePosition", "ADC", "Датчик положения дроссельной заслонки", "", 0, "Датчик положения дроссельной заслонки", -1, &TMainForm::ThrottlePositionExecute},
        {&TMainForm::LambdaSensor, "LambdaSensor", "ADC", "Датчик кислорода до катализатора", "", 0, "Датчик кислорода", -1, &TMainForm::LambdaSensorExecute},
        {&TMainForm::LambdaSensorAfterCat, "LambdaSensorAfterCat", "ADC", "Датчик кислорода после катализатора", "", 0, "", -1, &TMainForm::LambdaSensorAfterCatExecute},
        {&TMainForm::KnockControl, "KnockControl", "ADC", "Датчик детонации", "", 0, "Датчик детонации", -1, &TMainForm::KnockControlExecute},
        {&TMainForm::InquireADC, "InquireADC", "", "Каналы АЦП", "F8", 106, "Каналы АЦП", 5, &TMainForm::InquireADCExecute},
        {&TMainForm::EngineSpeedTest, "EngineSpeedTest", "Tests", "Управление оборотами ...", "", 116, "Управление частотой вращения двигателя", -1, &TMainForm::EngineSpeedTestExecute},
        {&TMainForm::SetIdleSpeed, "SetIdleSpeed", "Tests", "Установить", "", 0, "", -1, &TMainForm::SetIdleSpeedExecute},
        {&TMainForm::GetIdleSpeed, "GetIdleSpeed", "Tests", "GetIdleSpeed", "", 0, "", -1, &TMainForm::GetIdleSpeedExecute},
        {&TMainForm::AbortConnection, "AbortConnection", "", "Прервать", "Esc", 0, "", -1, &TMainForm::AbortConnectionExecute},
        {&TMainForm::Read154ADC, "Read154ADC", "", "Read154ADC", "", 0, "", -1, &TMainForm::Read154ADCExecute},
        {&TMainForm::FuelPumpRelay, "FuelPumpRelay", "Tests", "Реле бензонасоса", "", 134, "Тест реле бензонасоса", -1, &TMainForm::FuelPumpRelayExecute},
        {&TMainForm::CoolingSytemFanRelay, "CoolingSytemFanRelay", "Tests", "Вентилятор радиатора", "", 133, "Тест вентилятора системы охлаждения", -1, &TMainForm::CoolingSytemFanRelayExecute},
        {&TMainForm::AirConditionRelay, "AirConditionRelay", "Tests", "Кондиционер", "", 131, "Тест реле кондиционенра", -1, &TMainForm::AirConditionRelayExecute},
        {&TMainForm::MalfunctionIndicationLamp, "MalfunctionIndicationLamp", "Tests", "Контрольная лампа", "", 135, "Тест контрольной лампы", -1, &TMainForm::MalfunctionIndicationLampExecute},
        {&TMainForm::CanisterPurgeValve, "CanisterPurgeValve", "Tests", "Клапан адсорбера", "", 132, "Тест клапана продувки адсорбера", -1, &TMainForm::CanisterPurgeValveExecute},
        {&TMainForm::ECUDetect, "ECUDetect", "", "Определить тип ЭБУ", "", 127, "Определение типа контроллера", -1, &TMainForm::ECUDetectExecute},
        {&TMainForm::WriteDataByLocalID, "WriteDataByLocalID", "", "Записать данные в ЭБУ...", "", 128, "", -1, &TMainForm::WriteDataByLocalIDExecute},
        {&TMainForm::StateOn, "StateOn", "", "Включить", "", 0, "", -1, &TMainForm::StateOnExecute},
        {&TMainForm::StateOff, "StateOff", "", "Выключить", "", 0, "", -1, &TMainForm::StateOffExecute},
        {&TMainForm::ReportCurrentState, "ReportCurrentState", "", "ReportCurrentState", "", 0, "", -1, &TMainForm::ReportCurrentStateExecute},
        {&TMainForm::COTrimming, "COTrimming", "", "Регулироовка СО ...", "", 129, "", -1, &TMainForm::COTrimmingExecute},
        {&TMainForm::SetIdleRegPos, "SetIdleRegPos", "Tests", "Установить", "", 0, "", -1, &TMainForm::SetIdleRegPosExecute},
        {&TMainForm::IdleMotorControl, "IdleMotorControl", "Tests", "Управление РХХ ...", "", 117, "Управление регулятором ХХ", -1, &TMainForm::IdleMotorControlExecute},
        {&TMainForm::ReadCurrentDTCodes, "ReadCurrentDTCodes", "", "Текущие неисправности", "Shift+F7", 130, "Текущие неисправности", -1, &TMainForm::ReadCurrentDTCodesExecute},
        {&TMainForm::ConditionDTC, "ConditionDTC", "", "Дополнително ...", "F4", 1031, "Дополнительная информация о коде неисправности", -1, &TMainForm::ConditionDTCExecute},
        {&TMainForm::Connection, "Connection", "", "Установить связь", "F2", 100, "Установить связь", 0, &TMainForm::ConnectionExecute},
        {&TMainForm::DiagnosticCard, "DiagnosticCard", "", "Диагностическая карта", "Ctrl+F1", 304, "", -1, &TMainForm::DiagnosticCardExecute},
        {&TMainForm::SaveDataLinesToFile, "SaveDataLinesToFile", "", "Сохранить результаты ...", "", 308, "", -1, &TMainForm::SaveDataLinesToFileExecute},
        {&TMainForm::HelpContents, "HelpContents", "", "Оглавление", "", 0, "Оглавление справки", 7, &TMainForm::HelpContentsExecute},
        {&TMainForm::WaitForConnect, "WaitForConnect", "", "Подождать", "", 0, "", -1, &TMainForm::WaitForConnectExecute},
        {&TMainForm::GetCurrentDTC, "GetCurrentDTC", "", "GetCurrentDTC", "", 0, "", -1, &TMainForm::GetCurrentDTCExecute},
        {&TMainForm::AirTemperatureSensor, "AirTemperatureSensor", "ADC", "Датчик температуры воздуха", "", 0, "", -1, &TMainForm::AirTemperatureSensorExecute},
        {&TMainForm::AcselerationSensor, "AcselerationSensor", "ADC", "Датчик неровности дороги", "", 0, "", -1, &TMainForm::AcselerationSensorExecute},
        {&TMainForm::LSensorHeatingUpstream, "LSensorHeatingUpstream", "ADC", "Нагревательный элемент ДК до катализатора", "", 0, "", -1, &TMainForm::LSensorHeatingUpstreamExecute},
        {&TMainForm::LSensorHeatingDownstream, "LSensorHeatingDownstream", "ADC", "Нагревательный элемент ДК после катализатора", "", 0, "", -1, &TMainForm::LSensorHeatingDownstreamExecute},
        {&TMainForm::RelayCoolingFan2, "RelayCoolingFan2", "Tests", "Вентилятор радиатора №2", "", 1332, "Вентилятор радиатора №2", -1, &TMainForm::RelayCoolingFan2Execute},
        {&TMainForm::EGRValve, "EGRValve", "Tests", "Клапан EGR", "", 140, "Клапан EGR", -1, &TMainForm::EGRValveExecute},
        {&TMainForm::StartRecording, "StartRecording", "Recording", "Запись результатов", "", 141, "Начать запись результатов", -1, &TMainForm::StartRecordingExecute},
        {&TMainForm::StopRecording, "StopRecording", "Recording", "Остановить запись", "", 142, "Останавливает запись результатов", -1, &TMainForm::StopRecordingExecute},
};

const int TMainForm::ActionCount = static_cast<int>(std::size(TMainForm::ActionTable));

TMainForm::TMainForm(QWidget* Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromStdString(Forms::Application->Title()));
    setWindowIcon(Images::ProgramIcon());
    resize(558, 366);
    setMinimumSize(370, 260);

    Images::FillLists(ColorImages, GreyImages, DisabledImages);
    CreateActions();
    CreateMenus();
    CreateToolBar();

    DataGrid = new Forms::TStringGrid(this);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->SetColCount(3);
    DataGrid->SetRowCount(2);
    for (int c = 0; c < 3; ++c)
        DataGrid->SetColWidths(c, 64);
    DataGrid->OnSelectCell = [this](QObject* sender, int col, int row, bool& canSelect) {
        DataGridSelectCell(sender, col, row, canSelect);
    };
    setCentralWidget(DataGrid);

    StatusBar = new Forms::TStatusBar(this, {140, 50});
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->FitPanel(0, {ConnectedText, DetectingText, ConnectingText});
    setStatusBar(StatusBar);

    InquireTimer = new Forms::TTimer(this);
    InquireTimer->setObjectName(QStringLiteral("InquireTimer"));
    InquireTimer->SetInterval(200);
    InquireTimer->OnTimer = [this](QObject* sender) { InquireTimerTimer(sender); };

    SaveDialog = new Forms::TSaveDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->DefaultExt = "txt";
    SaveDialog->Filter = "Текстовые файлы (*.txt)|*.txt|Все файлы|*.*";
    SaveDialog->FilterIndex = 1;
    SaveDialog->OnTypeChange = [this](QObject* sender) { SaveDialogTypeChange(sender); };
}

void TMainForm::CreateActions()
{
    for (const TActionRow& row : ActionTable) {
        auto* action = new Forms::TAction(this, row.Name);
        this->*row.Member = action;
        action->Category = row.Category;
        action->SetCaption(row.Caption);
        if (row.ShortCut[0])
            action->setShortcut(QKeySequence(QString::fromUtf8(row.ShortCut)));
        action->HelpContext = row.HelpContext;
        action->Hint = row.Hint;
        action->setToolTip(QString::fromStdString(action->Hint));
        action->ImageIndex = row.ImageIndex;
        action->setIcon(Forms::MenuIcon(ColorImages, DisabledImages, row.ImageIndex));
        auto handler = row.Handler;
        action->OnExecute = [this, handler](Forms::TAction* sender) { (this->*handler)(sender); };
        // Short-cuts work while the window is active, with or without a menu item.
        addAction(action);
        Actions.Add(action);
    }
}

void TMainForm::CreateMenus()
{
    QMenuBar* bar = menuBar();

    DiagnosticsMenu = bar->addMenu(QStringLiteral("&Диагностика"));
    DiagnosticsMenu->addAction(Connection);
    DiagnosticsMenu->addSeparator();
    for (Forms::TAction* a : {ReadECUIdentification, readDTCByStatus, ConditionDTC, ReadCurrentDTCodes,
                              clearDiagnosticInformation, InquireEngineParams, InquireADC})
        DiagnosticsMenu->addAction(a);
    IOTestSubMenu = DiagnosticsMenu->addMenu(QStringLiteral("Тест исполнительных механизмов"));
    IOTestSubMenu->setObjectName(QStringLiteral("IOTestSubMenu"));
    Forms::SetMenuHelpContext(IOTestSubMenu->menuAction(), -1);
    DiagnosticsMenu->addSeparator();
    for (Forms::TAction* a : {ECUReset, ClearLearning, StopCommunication})
        DiagnosticsMenu->addAction(a);
    DiagnosticsMenu->addSeparator();
    N4 = new QAction(QStringLiteral("Выход"), this);
    N4->setObjectName(QStringLiteral("N4"));
    connect(N4, &QAction::triggered, this, [this] { Forms::Guard([this] { N4Click(N4); }); });
    DiagnosticsMenu->addAction(N4);

    IOTestSubMenu->addAction(Ignition14);
    IOTestSubMenu->addAction(Ignition23);
    IOTestSubMenu->addSeparator();
    for (Forms::TAction* a : {Injector1test, Injector2test, Injector3test, Injector4test})
        IOTestSubMenu->addAction(a);
    IOTestSubMenu->addSeparator();
    for (Forms::TAction* a : {AirConditionRelay, CanisterPurgeValve, CoolingSytemFanRelay, RelayCoolingFan2, EGRValve,
                              FuelPumpRelay, MalfunctionIndicationLamp})
        IOTestSubMenu->addAction(a);
    N18 = IOTestSubMenu->addSeparator();
    N18->setObjectName(QStringLiteral("N18"));
    for (Forms::TAction* a : {IdleRegTest, IdleMotorControl, EngineSpeedTest})
        IOTestSubMenu->addAction(a);

    ServiceMenu = bar->addMenu(QStringLiteral("&Сервис"));
    for (Forms::TAction* a : {AdapterTest, ECUDetect, WriteDataByLocalID, COTrimming})
        ServiceMenu->addAction(a);
    ServiceMenu->addSeparator();
    for (Forms::TAction* a : {StartRecording, StopRecording, SaveDataLinesToFile})
        ServiceMenu->addAction(a);
    ServiceMenu->addSeparator();
    ServiceMenu->addAction(ShowOptions);

    HelpMenu = bar->addMenu(QStringLiteral("С&правка"));
    HelpMenu->addAction(HelpContents);
    HelpMenu->addAction(DiagnosticCard);
    HelpMenu->addSeparator();
    HelpMenu->addAction(showAbout);
    Forms::SetMenuHelpContext(showAbout, 306);

    for (QMenu* menu : {DiagnosticsMenu, ServiceMenu, HelpMenu})
        Forms::InstallMenuHelp(menu);

    DTCPopupMenu = new QMenu(this);
    DTCPopupMenu->setObjectName(QStringLiteral("DTCPopupMenu"));
    DTCPopupMenu->addAction(clearDiagnosticInformation);
    DTCPopupMenu->addAction(ConditionDTC);
    DTCPopupMenu->setDefaultAction(clearDiagnosticInformation);
    Forms::InstallMenuHelp(DTCPopupMenu);
}

void TMainForm::CreateToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    for (Forms::TAction* a : {Connection, ReadECUIdentification, ECUReset, readDTCByStatus, clearDiagnosticInformation,
                              InquireEngineParams, InquireADC, HelpContents}) {
        auto* button = new Forms::TToolButton(ToolBar1, a, Forms::ToolIcon(GreyImages, ColorImages, DisabledImages, a->ImageIndex));
        button->setObjectName(QString::fromStdString(a->Name() + "Button"));
        button->setFixedSize(36, 25);
        button->SetBarAction(ToolBar1->addWidget(button));
    }
}

}  // namespace Main
