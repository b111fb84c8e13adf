-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('irashiba', 'A módosítás nem sikerült, az adatbázis ezt válaszolta:|%s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('irashiba.cim', 'Hiba');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('nemelerheto', 'Ez még nem érhető el ebben a változatban: %s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('nemelerheto.lap', 'Ez a beállítási lap a program egy későbbi változatában érhető el.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('summennyiseg', 'Mennyiség összesen: %s');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('irashiba', 'The change could not be saved. The database answered:|%s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('irashiba.cim', 'Error');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('nemelerheto', 'Not available in this version yet: %s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('nemelerheto.lap', 'This options tab comes with a later version of the program.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('summennyiseg', 'Total quantity: %s');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('irashiba', 'Modificarea nu a putut fi salvată. Baza de date a răspuns:|%s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('irashiba.cim', 'Eroare');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('nemelerheto', 'Încă nu este disponibil în această versiune: %s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('nemelerheto.lap', 'Această filă de opţiuni va fi disponibilă într-o versiune ulterioară a programului.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('summennyiseg', 'Cantitate totală: %s');
