namespace importer {}
