-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('cegmezohiba', 'A(z) %s cég egyedi mezői nem olvashatók be, a lista ezek nélkül látszik. Az adatbázis ezt válaszolta:|%s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fajlolvasashiba', 'A(z) %s fájl nem olvasható: %s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('olvasashiba', 'Az adatok nem olvashatók be, az adatbázis ezt válaszolta:|%s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('rekord.nincsmeg', 'A sor már nem létezik, talán egy másik munkahelyen törölték.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('varatlanhiba', 'Váratlan hiba: %s');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('cegmezohiba', 'The extra fields of company %s could not be read; the list is shown without them. The database answered:|%s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fajlolvasashiba', 'The file %s cannot be read: %s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('olvasashiba', 'The data could not be read. The database answered:|%s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('rekord.nincsmeg', 'The row no longer exists; it may have been deleted at another workstation.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('varatlanhiba', 'Unexpected error: %s');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('cegmezohiba', 'Câmpurile suplimentare ale firmei %s nu au putut fi citite; lista este afişată fără ele. Baza de date a răspuns:|%s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fajlolvasashiba', 'Fişierul %s nu poate fi citit: %s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('olvasashiba', 'Datele nu au putut fi citite. Baza de date a răspuns:|%s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('rekord.nincsmeg', 'Rândul nu mai există; poate a fost şters la o altă staţie de lucru.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('varatlanhiba', 'Eroare neaşteptată: %s');
