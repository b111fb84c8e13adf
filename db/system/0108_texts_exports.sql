-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('csoplevon.folyamat', 'Víz- és szemét%% beírása: %d / %d mérlegjegy');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('csoplevon.kesz', 'Víz- és szemét%% beállítva: %d mérlegjegy változott.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('csv.folyamat', 'Mentés: %d / %d tétel');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('csv.hiba', 'A fájl nem készült el, semmi sem maradt belőle:|%s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('csv.kesz', '%d tétel mentve: %s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('csv.megszakitva', 'A mentés megszakítva, a fájl nem készült el.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('export.hiba.adatbazis', 'A mérlegjegy exportfájlja nem készült el, adatbázishiba: %s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('export.hiba.cim', 'Mérlegjegy export');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('export.hiba.iras', 'A mérlegjegy exportfájlja nem készült el (%s): %s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('export.hiba.jegy', 'A mérlegjegy exportfájlja nem készült el: nincs ilyen mérlegjegy (%s).');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('export.hiba.mappa', 'A mérlegjegy exportfájlja nem készült el: az exportmappa nem létezik (%s).');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('export.hiba.sablon', 'A mérlegjegy exportfájlja nem készült el, a sablon hibás: %s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('export.ujra', 'Export újra');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('export.ujra.kesz', '%d exportfájl elkészült.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('import.hiba', 'Az importálás nem sikerült, az adatbázis nem változott. Az adatbázis ezt válaszolta:|%s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('import.hiba.utasitas', 'A hibás utasítás:|%s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('import.kesz', 'Az importálás sikerült.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('import.nemszoveg', 'A fájl nem Windows-1250 vagy UTF-8 szöveg, semmi sem került importálásra:|%s');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('csoplevon.folyamat', 'Writing moisture and impurity %%: %d / %d tickets');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('csoplevon.kesz', 'Moisture and impurity %% set: %d tickets changed.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('csv.folyamat', 'Saving: %d / %d rows');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('csv.hiba', 'The file was not written, nothing of it was left:|%s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('csv.kesz', '%d rows saved: %s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('csv.megszakitva', 'Saving cancelled, no file was written.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('export.hiba.adatbazis', 'The ticket''s export file was not written, database error: %s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('export.hiba.cim', 'Ticket export');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('export.hiba.iras', 'The ticket''s export file was not written (%s): %s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('export.hiba.jegy', 'The ticket''s export file was not written: there is no such ticket (%s).');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('export.hiba.mappa', 'The ticket''s export file was not written: the export folder does not exist (%s).');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('export.hiba.sablon', 'The ticket''s export file was not written, the template is faulty: %s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('export.ujra', 'Export again');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('export.ujra.kesz', '%d export files written.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('import.hiba', 'The import failed, the database was not changed. The database answered:|%s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('import.hiba.utasitas', 'The failing statement:|%s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('import.kesz', 'The import succeeded.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('import.nemszoveg', 'The file is not Windows-1250 or UTF-8 text, nothing was imported:|%s');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('csoplevon.folyamat', 'Scrierea umidităţii şi impurităţilor %%: %d / %d tichete');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('csoplevon.kesz', 'Umiditate şi impurităţi %% setate: %d tichete modificate.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('csv.folyamat', 'Salvare: %d / %d rânduri');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('csv.hiba', 'Fişierul nu a fost scris, nu a rămas nimic din el:|%s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('csv.kesz', '%d rânduri salvate: %s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('csv.megszakitva', 'Salvare anulată, nu a fost scris niciun fişier.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('export.hiba.adatbazis', 'Fişierul de export al tichetului nu a fost scris, eroare de bază de date: %s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('export.hiba.cim', 'Export tichet');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('export.hiba.iras', 'Fişierul de export al tichetului nu a fost scris (%s): %s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('export.hiba.jegy', 'Fişierul de export al tichetului nu a fost scris: nu există un astfel de tichet (%s).');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('export.hiba.mappa', 'Fişierul de export al tichetului nu a fost scris: folderul de export nu există (%s).');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('export.hiba.sablon', 'Fişierul de export al tichetului nu a fost scris, şablonul este greşit: %s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('export.ujra', 'Export din nou');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('export.ujra.kesz', '%d fişiere de export scrise.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('import.hiba', 'Importul a eşuat, baza de date nu s-a schimbat. Baza de date a răspuns:|%s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('import.hiba.utasitas', 'Instrucţiunea greşită:|%s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('import.kesz', 'Importul a reuşit.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('import.nemszoveg', 'Fişierul nu este text Windows-1250 sau UTF-8, nu s-a importat nimic:|%s');
