-- Company database of SANTRAL (call accounting) and of the hotel front-office
-- tables it shares with the family's other programs.
--
-- Run batch by batch: every line that is GO ends a batch. OTELADI stands for
-- the new database's name and DATADIR for the folder of its data files; the
-- program replaces both before running the script on the server. The first
-- batches (CREATE DATABASE, ALTER DATABASE, USE) are server steps; a file
-- database made from this script skips them.
--
-- Text columns compare without regard to case on every engine. Keys filled by
-- the database are IDENTITY columns; plain int keys are numbered by the
-- program (SAYACLAR counters, or MAX + 1 where noted).

CREATE DATABASE [OTELADI]
 ON (NAME = N'OTELADI_Data', FILENAME = N'DATADIR\OTELADI_Data.MDF', SIZE = 30, FILEGROWTH = 10%)
 LOG ON (NAME = N'OTELADI_Log', FILENAME = N'DATADIR\OTELADI_Log.LDF', SIZE = 5, FILEGROWTH = 10%)
 COLLATE Turkish_CI_AS
GO
ALTER DATABASE [OTELADI] SET RECOVERY SIMPLE
GO
USE [OTELADI]
GO

-- ---------------------------------------------------------------------------
-- Framework: settings, counters, audit log, users and rights, branches,
-- currencies, program date, messages
-- ---------------------------------------------------------------------------

CREATE TABLE [dbo].[CONFIG] (
	[CONFIGID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[PROGNAME] [nvarchar] (50) NULL,
	[SECTIONSTR] [nvarchar] (200) NULL,
	[KEYNAME] [nvarchar] (200) NULL,
	[VALUESTR] [nvarchar] (200) NULL
) ON [PRIMARY]
GO
-- One row per program, section and key.
CREATE UNIQUE INDEX [IX_CONFIG_KEY] ON [dbo].[CONFIG] ([PROGNAME], [SECTIONSTR], [KEYNAME])
GO

-- SIRANO is the next number to hand out for TABLENAME.
CREATE TABLE [dbo].[SAYACLAR] (
	[TABLENAME] [nvarchar] (50) NOT NULL,
	[SIRANO] [int] NULL,
	CONSTRAINT [PK_SAYACLAR] PRIMARY KEY ([TABLENAME])
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[LOG] (
	[LOGID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[TARIH] [datetime] NULL,
	[SAAT] [nvarchar] (11) NULL,
	[USER] [nvarchar] (15) NULL,
	[ISLEM] [nvarchar] (25) NULL,
	[TABLE] [nvarchar] (15) NULL,
	[KAYITNO] [nvarchar] (25) NULL,
	[DEGISIKLIK] [nvarchar] (100) NULL,
	[ICERIK1] [ntext] NULL
) ON [PRIMARY]
GO

CREATE VIEW LOGLISTESI AS
 SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK FROM [LOG]
GO

-- Users and user groups share the table; a group row has YGRUBU 1.
CREATE TABLE [dbo].[USER] (
	[KODU] [nvarchar] (15) NOT NULL,
	[ADI] [nvarchar] (30) NULL,
	[GOREVI] [nvarchar] (15) NULL,
	[DEPT] [nvarchar] (15) NULL,
	[SIFRESI] [nvarchar] (15) NULL,
	[YETKISI] [smallint] NULL,
	[DIL] [nvarchar] (15) NULL,
	[GRUBU] [nvarchar] (15) NULL,
	[SKODU] [nvarchar] (50) NULL,
	[SUBEID] [int] NULL,
	[YGRUBU] [smallint] NULL,
	[DEPOID] [int] NULL,
	[ONBURO] [smallint] NULL,
	[STOK] [smallint] NULL,
	[SANTRAL] [smallint] NULL,
	[POS] [smallint] NULL,
	[PELVAR] [smallint] NULL,
	[MUHASEBE] [smallint] NULL,
	[PERSONEL] [smallint] NULL,
	[DOVRA] [smallint] NULL,
	[RAPORLAR] [smallint] NULL,
	[SATINALMA] [smallint] NULL,
	[MORVEL] [smallint] NULL,
	[BRUNOLEX] [smallint] NULL,
	[DOVRAGIRISIZNI] [smallint] NULL,
	[USERID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY
) ON [PRIMARY]
GO
CREATE UNIQUE INDEX [IX_USER] ON [dbo].[USER] ([KODU])
GO

-- Rights per user or group code and form caption.
CREATE TABLE [dbo].[USERD] (
	[USERDID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[USERID] [int] NULL,
	[KODU] [nvarchar] (15) NULL,
	[FGRUBU] [nvarchar] (15) NULL,
	[FORM] [nvarchar] (50) NULL,
	[LISTE] [bit] NULL,
	[EKLE] [bit] NULL,
	[YENILE] [bit] NULL,
	[SIL] [bit] NULL,
	[SEC] [bit] NULL,
	[COGALT] [bit] NULL,
	[YAZDIR] [bit] NULL,
	[RAPOR] [bit] NULL,
	[DETAY] [bit] NULL
) ON [PRIMARY]
GO
CREATE INDEX [IX_USERD] ON [dbo].[USERD] ([KODU], [FORM])
GO

-- Each user's last access.
CREATE TABLE [dbo].[ERISIM] (
	[ERISIMID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[USERID] [int] NULL,
	[SUBEID] [int] NULL,
	[TARIH] [datetime] NULL,
	[SAAT] [datetime] NULL,
	[STATU] [nvarchar] (1) NULL
) ON [PRIMARY]
GO

-- Branches; SUBEID is numbered from the counter SUBELER.
CREATE TABLE [dbo].[SUBELER] (
	[SUBEID] [int] NOT NULL,
	[SUBEKODU] [nvarchar] (10) NULL,
	[SUBEADI] [nvarchar] (50) NULL,
	[HOTELCONNSTR] [nvarchar] (250) NULL,
	[PERSONELCONNSTR] [nvarchar] (250) NULL,
	[DOVRACONNSTR] [nvarchar] (250) NULL,
	CONSTRAINT [PK_SUBELER] PRIMARY KEY ([SUBEID])
) ON [PRIMARY]
GO

-- Stores (the users form offers them by branch).
CREATE TABLE [dbo].[DEPO] (
	[DEPOID] [int] NOT NULL,
	[DEPOADI] [nvarchar] (50) NULL,
	[SUBEID] [int] NULL,
	CONSTRAINT [PK_DEPO] PRIMARY KEY ([DEPOID])
) ON [PRIMARY]
GO

-- The company, as the family's hotel program keeps it.
CREATE TABLE [dbo].[OTEL] (
	[OTEL] [nvarchar] (50) NOT NULL,
	[ODASAYI] [int] NULL,
	[KISISAYI] [int] NULL,
	[UNVAN] [nvarchar] (250) NULL,
	[ADRES] [nvarchar] (250) NULL,
	[VD] [nvarchar] (30) NULL,
	[VDNO] [nvarchar] (15) NULL,
	[YETKILI] [nvarchar] (20) NULL,
	[TEL] [nvarchar] (20) NULL,
	[FAX] [nvarchar] (50) NULL,
	[CEP] [nvarchar] (20) NULL,
	[OTELADI] [nvarchar] (50) NULL,
	CONSTRAINT [PK_OTEL] PRIMARY KEY ([OTEL])
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[DOVIZ] (
	[KODU] [nvarchar] (5) NOT NULL,
	[ADI] [nvarchar] (30) NULL,
	CONSTRAINT [PK_DOVIZ] PRIMARY KEY ([KODU])
) ON [PRIMARY]
GO

-- Exchange rates per currency and day.
CREATE TABLE [dbo].[DOVIZISL] (
	[DOVIZISLID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[TARIH] [datetime] NULL,
	[KODU] [nvarchar] (5) NULL,
	[KUR1] [float] NULL,
	[KUR2] [float] NULL,
	[KUR3] [float] NULL,
	[KUR4] [float] NULL
) ON [PRIMARY]
GO
CREATE INDEX [IX_DOVIZISL] ON [dbo].[DOVIZISL] ([TARIH], [KODU])
GO

-- The program (working) date: a single row.
CREATE TABLE [dbo].[PTARIH] (
	[TARIH] [datetime] NULL
) ON [PRIMARY]
GO

-- User messages; ID is numbered from the counter MESAJ.
CREATE TABLE [dbo].[MESAJ] (
	[ID] [int] NOT NULL,
	[TARIH] [datetime] NULL,
	[OKUNDU] [bit] NULL,
	[MESAJ] [ntext] NULL,
	[GONDEREN] [nvarchar] (15) NULL,
	[ALAN] [nvarchar] (15) NULL,
	CONSTRAINT [PK_MESAJ] PRIMARY KEY ([ID])
) ON [PRIMARY]
GO

-- ---------------------------------------------------------------------------
-- Framework: data-driven forms, designed controls, menus, connections
-- ---------------------------------------------------------------------------

CREATE TABLE [dbo].[FORMLAR] (
	[FORMADI] [nvarchar] (50) NOT NULL,
	[CAPTION] [nvarchar] (50) NULL,
	[WSTATE] [tinyint] NULL,
	[MAXKAYIT] [int] NULL,
	[LBASLIK] [nvarchar] (50) NULL,
	[KBASLIK] [nvarchar] (50) NULL,
	[DBASLIK] [nvarchar] (50) NULL,
	[WIDTH] [int] NULL,
	[HEIGHT] [int] NULL,
	[LGIRIS] [tinyint] NULL,
	[DGIRIS] [tinyint] NULL,
	[TARIHALANI] [nvarchar] (15) NULL,
	[TABALAN] [nvarchar] (15) NULL,
	[TABGENISLIK] [int] NULL,
	[TABSQL] [nvarchar] (250) NULL,
	[ETIKETLER] [nvarchar] (255) NULL,
	[TABS] [nvarchar] (150) NULL,
	[ETABLENAME] [nvarchar] (50) NULL,
	[ECOLUMNS] [nvarchar] (100) NULL,
	[EORDER] [nvarchar] (15) NULL,
	[FSCRIPT] [ntext] NULL,
	[ZORUNLUALAN] [nvarchar] (100) NULL,
	[TASARIMAKTIF] [int] NULL,
	[KAYITSAYFASIAKTIF] [int] NULL,
	[DETAYTABLO] [nvarchar] (30) NULL,
	[DETAYKEY] [nvarchar] (30) NULL,
	[MASTERKEY] [nvarchar] (30) NULL,
	[SCRIPTEVENTS] [ntext] NULL,
	[CLASSNAME] [nvarchar] (50) NULL,
	[KAYITAKTIF] [int] NULL,
	[EFILTER] [nvarchar] (150) NULL,
	[RDBDDIZAYN] [ntext] NULL,
	[DBDDIZAYN] [ntext] NULL,
	[ETIKETPASIF] [int] NULL,
	CONSTRAINT [PK_FORMLAR] PRIMARY KEY ([FORMADI])
) ON [PRIMARY]
GO

-- One row per designed control of a form. The designer's store inserts rows
-- without a key, so the database numbers them.
CREATE TABLE [dbo].[FORMDETAY] (
	[FORMDETAYID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[FORMADI] [nvarchar] (50) NOT NULL,
	[SAHIBI] [nvarchar] (50) NULL,
	[TABLOADI] [nvarchar] (50) NULL,
	[ALANADI] [nvarchar] (50) NULL,
	[ALANTIPI] [nvarchar] (25) NULL,
	[ALANUZUNLUK] [int] NULL,
	[ALANETIKETI] [nvarchar] (100) NULL,
	[ETIKETUZAKLIGI] [int] NULL,
	[UST] [int] NULL,
	[SOL] [int] NULL,
	[YUKSEKLIK] [int] NULL,
	[GENISLIK] [int] NULL,
	[GORUNUR] [bit] NULL,
	[SIRALAMA] [int] NULL,
	[LTABLOSQL] [nvarchar] (255) NULL,
	[LLISTEALANI] [nvarchar] (50) NULL,
	[LKEYALANI] [nvarchar] (50) NULL,
	[SECIMLISTESI] [nvarchar] (255) NULL,
	[OBJEADI] [nvarchar] (100) NULL,
	[CLASSNAME] [nvarchar] (100) NULL,
	[PARENT] [nvarchar] (100) NULL,
	[CAPTION] [nvarchar] (255) NULL,
	[LVERIKAYNAGI] [nvarchar] (100) NULL
) ON [PRIMARY]
GO
CREATE INDEX [IX_FORMDETAY] ON [dbo].[FORMDETAY] ([FORMADI], [OBJEADI])
GO

CREATE TABLE [dbo].[TDMENU] (
	[MENUID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[FORMADI] [nvarchar] (50) NULL,
	[CAPTION] [nvarchar] (200) NULL,
	[USTMENU] [int] NULL,
	[TUR] [nvarchar] (15) NULL,
	[KOMUT] [nvarchar] (200) NULL
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[TDCONNSTR] (
	[TDCONNSTRID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[DEFAULTSTR] [nvarchar] (250) NULL,
	[CONNSTR] [nvarchar] (250) NULL,
	[ADI] [nvarchar] (50) NULL,
	[DBNAME] [nvarchar] (50) NULL
) ON [PRIMARY]
GO

-- Language list, sentences and translations. On the server engine the live
-- copies are in the set-up database SEFROSETUP; these serve the file engine.
CREATE TABLE [dbo].[LANGCODE] (
	[LANGCODE] [nvarchar] (3) NOT NULL,
	[LANGNAME] [nvarchar] (20) NULL,
	CONSTRAINT [PK_LANGCODE] PRIMARY KEY ([LANGCODE])
) ON [PRIMARY]
GO
INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('TR','TURKCE')
GO
INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('EN','ENGLISH')
GO
INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('DE','DEUTSCH')
GO
INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('NL','DUTCH')
GO
INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('FR','FRENCH')
GO
INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('RU','RUSSIAN')
GO
INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('IT','ITALIAN')
GO
INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('AR','ARABIC')
GO

-- LANGSENTID is numbered from the counter LANGSENT.
CREATE TABLE [dbo].[LANGSENT] (
	[LANGSENTID] [int] NOT NULL,
	[FORMNAME] [nvarchar] (50) NULL,
	[COMPNAME] [nvarchar] (50) NULL,
	[LANGSENT] [nvarchar] (255) NULL,
	CONSTRAINT [PK_LANGSENT] PRIMARY KEY ([LANGSENTID])
) ON [PRIMARY]
GO
CREATE UNIQUE INDEX [IX_LANGSENT] ON [dbo].[LANGSENT] ([FORMNAME], [COMPNAME], [LANGSENT])
GO

CREATE TABLE [dbo].[LANGSENTD] (
	[LANGSENTDID] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[LANGSENTID] [int] NULL,
	[LANGCODE] [nvarchar] (3) NULL,
	[TRANSLATION] [nvarchar] (500) NULL,
	[CTYPE] [int] NULL
) ON [PRIMARY]
GO
CREATE UNIQUE INDEX [IX_LANGSENTD] ON [dbo].[LANGSENTD] ([LANGSENTID], [LANGCODE], [CTYPE])
GO

-- ---------------------------------------------------------------------------
-- Calls: stored calls, archive, extensions, extra-rated numbers, tariffs,
-- rooms, phone book
-- ---------------------------------------------------------------------------

-- One row per stored call; NO gives the storing order.
CREATE TABLE [dbo].[SANTRAL] (
	[TARIH] [datetime] NULL,
	[SAAT] [datetime] NULL,
	[ICHAT] [nvarchar] (10) NULL,
	[ARANANNO] [nvarchar] (50) NULL,
	[SURE] [nvarchar] (8) NULL,
	[KONTUR] [int] NULL,
	[FIYAT] [float] NULL,
	[NOTE] [nvarchar] (80) NULL,
	[AKTARILDI] [bit] NULL,
	[KCN] [nvarchar] (1) NULL,
	[NO] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[ARAMAKODU] [nvarchar] (50) NULL,
	[SACIKLAMA] [nvarchar] (100) NULL
) ON [PRIMARY]
GO
CREATE INDEX [IX_SANTRAL_TARIH] ON [dbo].[SANTRAL] ([TARIH], [ICHAT])
GO
CREATE INDEX [IX_SANTRAL_ARAMAKODU] ON [dbo].[SANTRAL] ([ARAMAKODU])
GO

-- The archive of SANTRAL.
CREATE TABLE [dbo].[SANTARV] (
	[TARIH] [datetime] NULL,
	[SAAT] [datetime] NULL,
	[ICHAT] [nvarchar] (10) NULL,
	[ARANANNO] [nvarchar] (50) NULL,
	[SURE] [nvarchar] (8) NULL,
	[KONTUR] [int] NULL,
	[FIYAT] [float] NULL,
	[NOTE] [nvarchar] (80) NULL,
	[AKTARILDI] [bit] NULL,
	[KCN] [nvarchar] (1) NULL,
	[NO] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY
) ON [PRIMARY]
GO
CREATE INDEX [IX_SANTARV_TARIH] ON [dbo].[SANTARV] ([TARIH])
GO

-- Extensions; YERI is the room of the extension.
CREATE TABLE [dbo].[ICHAT] (
	[KODU] [nvarchar] (10) NOT NULL,
	[YERI] [nvarchar] (30) NULL,
	[KULLANICI] [nvarchar] (30) NULL,
	[NOTE] [nvarchar] (50) NULL,
	[GRUBU] [nvarchar] (30) NULL,
	[CARPAN] [float] NULL,
	CONSTRAINT [PK_ICHAT] PRIMARY KEY ([KODU])
) ON [PRIMARY]
GO

-- Dialled numbers charged with a multiplier.
CREATE TABLE [dbo].[EXTRATEL] (
	[TELNO] [nvarchar] (30) NOT NULL,
	[CARPAN] [float] NULL,
	CONSTRAINT [PK_EXTRATEL] PRIMARY KEY ([TELNO])
) ON [PRIMARY]
GO

-- Internet-telephony prices per minute by country code; TARIFEID is numbered
-- from the counter TELTARIFE.
CREATE TABLE [dbo].[TELTARIFE] (
	[TARIFEID] [int] NOT NULL,
	[ULKE] [nvarchar] (50) NULL,
	[ULKEKODU] [nvarchar] (10) NULL,
	[FIYAT] [float] NULL,
	CONSTRAINT [PK_TELTARIFE] PRIMARY KEY ([TARIFEID])
) ON [PRIMARY]
GO

-- Rooms and their housekeeping status (TEMIZ, KIRLI, ARIZALI, KAPALI).
CREATE TABLE [dbo].[ODALAR] (
	[ODANO] [nvarchar] (10) NOT NULL,
	[DURUM] [nvarchar] (10) NULL,
	CONSTRAINT [PK_ODALAR] PRIMARY KEY ([ODANO])
) ON [PRIMARY]
GO

-- Phone book; COUNTER is numbered by the program (MAX + 1).
CREATE TABLE [dbo].[REHBER] (
	[ADISOYADI] [nvarchar] (25) NULL,
	[COUNTER] [int] NOT NULL,
	[DYERI] [nvarchar] (20) NULL,
	[BABAADI] [nvarchar] (20) NULL,
	[DTARIHI] [datetime] NULL,
	[CINSIYETI] [nvarchar] (1) NULL,
	[YAZISMA] [nvarchar] (2) NULL,
	[NOT] [nvarchar] (100) NULL,
	[FIRMA] [nvarchar] (15) NULL,
	[ISADRES] [nvarchar] (55) NULL,
	[ISADRES2] [nvarchar] (55) NULL,
	[ISADRES3] [nvarchar] (55) NULL,
	[ISPKODU] [nvarchar] (7) NULL,
	[VD] [nvarchar] (25) NULL,
	[EMAIL] [nvarchar] (50) NULL,
	[ISTEL] [nvarchar] (14) NULL,
	[ISTEL2] [nvarchar] (14) NULL,
	[ISTEL3] [nvarchar] (14) NULL,
	[ISFAXNO] [nvarchar] (14) NULL,
	[CEPTEL] [nvarchar] (14) NULL,
	[EVADRES] [nvarchar] (55) NULL,
	[EVADRES2] [nvarchar] (55) NULL,
	[EVADRES3] [nvarchar] (55) NULL,
	[EVPKODU] [nvarchar] (7) NULL,
	[EVTEL] [nvarchar] (14) NULL,
	[EVFAX] [nvarchar] (14) NULL,
	[GRUBU] [nvarchar] (10) NULL,
	[GOREVI] [nvarchar] (15) NULL,
	[ARACTEL] [nvarchar] (14) NULL,
	[VDNO] [nvarchar] (15) NULL,
	CONSTRAINT [PK_REHBER] PRIMARY KEY ([COUNTER])
) ON [PRIMARY]
GO

-- One row per phone number of the phone book.
CREATE VIEW QFO_REHBER AS
 SELECT REPLACE(RTRIM(ISTEL),' ','') AS TEL, ISNULL(ADISOYADI,FIRMA) AS ADISOYADI FROM REHBER WHERE ISTEL IS NOT NULL
 UNION ALL SELECT REPLACE(RTRIM(ISTEL2),' ','') AS TEL, ISNULL(ADISOYADI,FIRMA) AS ADISOYADI FROM REHBER WHERE ISTEL2 IS NOT NULL
 UNION ALL SELECT REPLACE(RTRIM(ISTEL3),' ','') AS TEL, ISNULL(ADISOYADI,FIRMA) AS ADISOYADI FROM REHBER WHERE ISTEL3 IS NOT NULL
 UNION ALL SELECT REPLACE(RTRIM(CEPTEL),' ','') AS TEL, ISNULL(ADISOYADI,FIRMA) AS ADISOYADI FROM REHBER WHERE CEPTEL IS NOT NULL
 UNION ALL SELECT REPLACE(RTRIM(EVTEL),' ','') AS TEL, ISNULL(ADISOYADI,FIRMA) AS ADISOYADI FROM REHBER WHERE EVTEL IS NOT NULL
 UNION ALL SELECT REPLACE(RTRIM(ARACTEL),' ','') AS TEL, ISNULL(ADISOYADI,FIRMA) AS ADISOYADI FROM REHBER WHERE ARACTEL IS NOT NULL
GO

-- Manual pages.
CREATE TABLE [dbo].[MANUAL] (
	[KONUID] [int] NOT NULL,
	[KONUNO] [int] NULL,
	[KONU] [nvarchar] (100) NULL,
	[SAYFANO] [int] NULL,
	[METIN] [ntext] NULL,
	[RESIM] [image] NULL,
	CONSTRAINT [PK_MANUAL] PRIMARY KEY ([KONUID])
) ON [PRIMARY]
GO

-- ---------------------------------------------------------------------------
-- Front office: reservations and in-house stays, folio lines, bills,
-- departments, products, minibar, discount rules
-- ---------------------------------------------------------------------------

-- Reservations and stays; DURUM 'I' marks a guest in house. KNO is the stay
-- (folio) number, drawn from KNO.SONNO.
CREATE TABLE [dbo].[RES] (
	[KNO] [int] NOT NULL,
	[DURUM] [nvarchar] (1) NULL,
	[ODANO] [nvarchar] (10) NULL,
	[MADI1] [nvarchar] (50) NULL,
	[CITARIHI] [datetime] NULL,
	[COUTTARIHI] [datetime] NULL,
	[KONAKLAMA] [nvarchar] (10) NULL,
	[ACENTAID] [int] NULL,
	[FACENTAID] [int] NULL,
	[ACENTA] [nvarchar] (50) NULL,
	[ODA] [int] NULL,
	[KISI] [int] NULL,
	[EK] [int] NULL,
	[COCUK] [int] NULL,
	[COCUK2] [int] NULL,
	[UCCK] [int] NULL,
	[FCCK] [int] NULL,
	[KYAPAN] [nvarchar] (15) NULL,
	[FIYATKODU] [nvarchar] (10) NULL,
	[EK2] [nvarchar] (20) NULL,
	[EK3] [nvarchar] (20) NULL,
	[FOLYOIND] [float] NULL,
	[CCTYPE] [nvarchar] (20) NULL,
	[GRUP] [nvarchar] (20) NULL,
	[RGUEST] [int] NULL,
	CONSTRAINT [PK_RES] PRIMARY KEY ([KNO])
) ON [PRIMARY]
GO
CREATE INDEX [IX_RES_ODANO] ON [dbo].[RES] ([ODANO], [DURUM])
GO

-- In-house stays: the reservations whose guest is in house. A stay written
-- into RES with DURUM 'I' is found here at once.
CREATE VIEW CIN AS
 SELECT KNO,DURUM,ODANO,MADI1,CITARIHI,COUTTARIHI,KONAKLAMA,ACENTAID,FACENTAID,ACENTA,ODA,KISI,EK,COCUK,COCUK2,UCCK,FCCK,KYAPAN,FIYATKODU,EK2,EK3,FOLYOIND,CCTYPE,GRUP,RGUEST FROM RES WHERE DURUM = 'I'
GO

-- The stay-number counter: one row, SONNO is the next free stay number.
CREATE TABLE [dbo].[KNO] (
	[SONNO] [int] NULL
) ON [PRIMARY]
GO
INSERT INTO KNO (SONNO) VALUES (1)
GO

-- Folio lines; FOLYONO is the stay number.
CREATE TABLE [dbo].[FOLYOISL] (
	[COUNTER] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[FOLYONO] [int] NULL,
	[ILKKNO] [int] NULL,
	[KISINO] [nvarchar] (1) NULL,
	[TARIH] [datetime] NULL,
	[SAAT] [datetime] NULL,
	[DEPT] [nvarchar] (5) NULL,
	[ENO] [nvarchar] (15) NULL,
	[NOTE] [nvarchar] (60) NULL,
	[YIYECEK] [float] NULL,
	[ICECEK] [float] NULL,
	[BORC] [float] NULL,
	[YETKILI] [nvarchar] (5) NULL,
	[ADISYON] [float] NULL,
	[DOVIZKODU] [nvarchar] (5) NULL,
	[DOVIZTUTAR] [float] NULL,
	[IADE] [nvarchar] (1) NULL,
	[RECID] [float] NULL,
	[TTARIH] [datetime] NULL,
	[GELIRGRUBU] [nvarchar] (5) NULL,
	[INDTUTAR] [float] NULL
) ON [PRIMARY]
GO
CREATE INDEX [IX_FOLYOISL_FOLYONO] ON [dbo].[FOLYOISL] ([FOLYONO])
GO

-- Departments and their standard revenue group.
CREATE TABLE [dbo].[DEPART] (
	[KODU] [nvarchar] (5) NOT NULL,
	[ADI] [nvarchar] (30) NULL,
	[STDGELIRGRUBU] [nvarchar] (5) NULL,
	CONSTRAINT [PK_DEPART] PRIMARY KEY ([KODU])
) ON [PRIMARY]
GO

-- Bill headers; FISCOUNTER is drawn from the counter ADISYON.
CREATE TABLE [dbo].[ADISYON] (
	[FISCOUNTER] [int] NOT NULL,
	[DEPKODU] [nvarchar] (5) NULL,
	[MASANO] [nvarchar] (10) NULL,
	[TARIH] [datetime] NULL,
	[ASAATI] [nvarchar] (5) NULL,
	[KSAATI] [nvarchar] (5) NULL,
	[FISNO] [nvarchar] (15) NULL,
	[GARSONKODU] [nvarchar] (5) NULL,
	[YETKILIKODU] [nvarchar] (5) NULL,
	[TUR] [nvarchar] (10) NULL,
	[MUSTERIKODU] [nvarchar] (20) NULL,
	[MUSTERIADI] [nvarchar] (50) NULL,
	[INDORAN] [float] NULL,
	[INDTOPLAM] [float] NULL,
	[OACIK] [float] NULL,
	[MKNO] [int] NULL,
	[MODANO] [nvarchar] (10) NULL,
	[FISLI] [smallint] NULL,
	[FUNVANI] [nvarchar] (50) NULL,
	[STOPLAM] [float] NULL,
	[TOPLAM] [float] NULL,
	CONSTRAINT [PK_ADISYON] PRIMARY KEY ([FISCOUNTER])
) ON [PRIMARY]
GO

-- Bill lines; INDORAN is a fraction here (a percent in ADISYON).
CREATE TABLE [dbo].[ADSSATIR] (
	[FISCOUNTER] [int] NULL,
	[STOKID] [int] NULL,
	[ADET] [float] NULL,
	[BIRIMFIYAT] [float] NULL,
	[TUTAR] [float] NULL,
	[YAZ] [smallint] NULL,
	[GARSONKODU] [nvarchar] (5) NULL,
	[SIP] [smallint] NULL,
	[INDORAN] [float] NULL,
	[INDID] [nvarchar] (20) NULL,
	[GGRUP] [nvarchar] (10) NULL,
	[HHOUR] [int] NULL,
	[COUNTER] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY
) ON [PRIMARY]
GO
CREATE INDEX [IX_ADSSATIR_FISCOUNTER] ON [dbo].[ADSSATIR] ([FISCOUNTER])
GO

-- Stock items; STOKID is numbered from the counter STOK. TURU 'Mamul' marks
-- a product.
CREATE TABLE [dbo].[STOK] (
	[STOKID] [int] NOT NULL,
	[KODU] [nvarchar] (20) NULL,
	[ADI] [nvarchar] (50) NULL,
	[TURU] [nvarchar] (10) NULL,
	[GGRUP] [nvarchar] (10) NULL,
	CONSTRAINT [PK_STOK] PRIMARY KEY ([STOKID])
) ON [PRIMARY]
GO

-- Products as the sale and minibar postings read them: the stock items.
CREATE VIEW URUN AS
 SELECT STOKID,KODU,ADI,GGRUP,TURU FROM STOK
GO

-- Minibar products dialled by code.
CREATE TABLE [dbo].[MINIBAR] (
	[COUNTER] [int] IDENTITY (1, 1) NOT NULL PRIMARY KEY,
	[KODU] [nvarchar] (25) NOT NULL,
	[URUNKODU] [nvarchar] (50) NULL,
	[URUNADI] [nvarchar] (100) NULL,
	[DOVIZKODU] [nvarchar] (10) NULL,
	[FIYAT] [float] NULL,
	[STOKID] [int] NULL
) ON [PRIMARY]
GO

-- Discount rules; INDID is numbered from the counter INDTANIM. The text
-- columns hold lists matched with LIKE; an empty one matches everything.
CREATE TABLE [dbo].[INDTANIM] (
	[INDID] [int] NOT NULL,
	[INDORAN] [float] NULL,
	[BASTARIH] [datetime] NULL,
	[SONTARIH] [datetime] NULL,
	[ACENTA] [nvarchar] (100) NULL,
	[KAYNAK] [nvarchar] (100) NULL,
	[DEPART] [nvarchar] (100) NULL,
	[URUNGRUBU] [nvarchar] (100) NULL,
	[MISGRUBU] [nvarchar] (100) NULL,
	[REZGRUBU] [nvarchar] (20) NULL,
	[GELISS] [int] NULL,
	[MINGELISS] [int] NULL,
	CONSTRAINT [PK_INDTANIM] PRIMARY KEY ([INDID])
) ON [PRIMARY]
GO
