-- The demo company: a telephone department with its revenue group, a few
-- extensions and rooms, one guest in house, the products of the stock, and
-- the settings of the call path for the exchange simulator's line layout.
-- Applied with sqlite3 to a fresh file-engine database (santral-dbinit).
-- Rooms, stays and stock are the front-office program's tables: no screen of
-- this program adds to them, so the demo's are made here.
--
-- Line layout of tools/exchange-sim (columns, 1-based):
--   1-4 extension, 6-20 dialled number, 22-29 duration, 31-35 pulses, 37-40 trunk
-- The dialled number is also read as ARANAN, the digits of a room-telephone
-- command, and its first five columns as MINIBAR, the minibar marker.

INSERT INTO DEPART (KODU, ADI, STDGELIRGRUBU) VALUES ('TEL', 'Telefon', 'TELG');

INSERT INTO ICHAT (KODU, YERI, KULLANICI) VALUES ('101', '101', 'Oda 101');
INSERT INTO ICHAT (KODU, YERI, KULLANICI) VALUES ('102', '102', 'Oda 102');
INSERT INTO ICHAT (KODU, YERI, KULLANICI) VALUES ('103', '103', 'Oda 103');
INSERT INTO ICHAT (KODU, YERI, KULLANICI) VALUES ('200', '', 'Resepsiyon');

INSERT INTO ODALAR (ODANO, DURUM) VALUES ('101', 'TEMIZ');
INSERT INTO ODALAR (ODANO, DURUM) VALUES ('102', 'TEMIZ');
INSERT INTO ODALAR (ODANO, DURUM) VALUES ('103', 'KIRLI');

-- The guest in room 101, in house since yesterday.
INSERT INTO RES (KNO, DURUM, ODANO, MADI1, CITARIHI, COUTTARIHI, KONAKLAMA, KISI, FOLYOIND)
VALUES (1, 'I', '101', 'Ayşe Demir', strftime('%Y-%m-%d 00:00:00', 'now', '-1 day'),
        strftime('%Y-%m-%d 00:00:00', 'now', '+3 day'), 'SATIS', 1, 0);
UPDATE KNO SET SONNO = 2;

-- The stock items; the minibar products are chosen among those of type
-- 'Mamul'.
INSERT INTO STOK (STOKID, KODU, ADI, TURU, GGRUP) VALUES (1, 'M01', 'Su', 'Mamul', 'MINI');
INSERT INTO STOK (STOKID, KODU, ADI, TURU, GGRUP) VALUES (2, 'M02', 'Kola', 'Mamul', 'MINI');
INSERT INTO STOK (STOKID, KODU, ADI, TURU, GGRUP) VALUES (3, 'M03', 'Meyve Suyu', 'Mamul', 'MINI');
INSERT INTO STOK (STOKID, KODU, ADI, TURU, GGRUP) VALUES (4, 'M04', 'Çikolata', 'Mamul', 'MINI');
INSERT INTO STOK (STOKID, KODU, ADI, TURU, GGRUP) VALUES (5, 'H01', 'Limon', 'Hammadde', 'MUTF');

INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES
  ('SANTRAL', 'Genel', 'Telefon Departman', 'TEL'),
  ('SANTRAL', 'Genel', 'Kontür ücreti', '250000'),
  ('SANTRAL', 'Genel', 'Satır Sonu', 'CR'),
  ('SANTRAL', 'İletişim', 'Hız', '9600'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'ICHAT Bas Kolon No', '1'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'ICHAT Bitis Kolon No', '4'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'ARANANNO Bas Kolon No', '6'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'ARANANNO Bitis Kolon No', '20'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'SURE Bas Kolon No', '22'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'SURE Bitis Kolon No', '29'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'KONTUR Bas Kolon No', '31'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'KONTUR Bitis Kolon No', '35'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'NOTE Bas Kolon No', '37'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'NOTE Bitis Kolon No', '40'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'ARANAN Bas Kolon No', '6'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'ARANAN Bitis Kolon No', '20'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'MINIBAR Bas Kolon No', '6'),
  ('SANTRAL', 'SANTRAL ALANLAR', 'MINIBAR Bitis Kolon No', '10'),
  -- Room-telephone commands on (read when the main window opens), and a
  -- dialled minibar amount in lira as dialled: the default multiplier 1000
  -- is for old lira.
  ('SANTRAL', 'Sistem', 'Telefonla Komut Sistemini Kullan', '1'),
  ('SANTRAL', 'Telefonla Komut', 'Minibar Ücretinde Çarpan', '1'),
  -- The extension of a minibar line: columns 1-3.
  ('SANTRAL', 'Minibar', 'Ichat Kodu Baslangic Karakter No', '1'),
  ('SANTRAL', 'Minibar', 'Ichat Kodu Karakter Uzunluk', '3');
